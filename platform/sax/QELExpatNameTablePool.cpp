#include "sax/QELExpatNameTablePool.h"

#include <array>
#include <cstddef>

namespace
{
// Two documents parse at once on a thread that compares them in turns; two more spare.
constexpr std::size_t kKeptTables = 4;

// The tables kept on this thread, freed when it ends. A fixed room: giving a table back
// must not allocate, since it happens as a parse ends.
struct KeptTables
{
    std::array<std::unique_ptr<QELExpatNameTable>, kKeptTables> Tables;
    std::size_t Count = 0;
};

KeptTables& ThreadTables() noexcept
{
    thread_local KeptTables kept;
    return kept;
}
} // namespace

QELExpatNameTablePool::Lease QELExpatNameTablePool::Take(bool namespaces)
{
    KeptTables& kept = ThreadTables();
    for (std::size_t index = kept.Count; index-- > 0;)
    {
        if (kept.Tables[index]->SplitsNamespaces() != namespaces)
            continue;
        Lease table(kept.Tables[index].release());
        kept.Tables[index] = std::move(kept.Tables[--kept.Count]);
        return table;
    }
    return Lease(new QELExpatNameTable(namespaces));
}

void QELExpatNameTablePool::GiveBack::operator()(QELExpatNameTable* table) const noexcept
{
    std::unique_ptr<QELExpatNameTable> owned(table);
    KeptTables& kept = ThreadTables();
    // A table that grew large goes, so that what a thread keeps stays small.
    if (kept.Count >= kKeptTables || owned->Crowded())
        return;
    owned->EndParse();
    kept.Tables[kept.Count++] = std::move(owned);
}
