#include "sax/QELExpatParseNamesPool.h"

#include <array>
#include <cstddef>

namespace
{
// Two documents parse at once on a thread that compares them in turns; two more spare.
constexpr std::size_t kKeptNames = 4;

// The names kept on this thread, freed when it ends. A fixed room: giving names back must not
// allocate, since it happens as a parse ends.
struct KeptNames
{
    std::array<std::unique_ptr<QELExpatParseNames>, kKeptNames> Names;
    std::size_t Count = 0;
};

KeptNames& ThreadNames() noexcept
{
    thread_local KeptNames kept;
    return kept;
}
} // namespace

QELExpatParseNamesPool::Lease QELExpatParseNamesPool::Take(bool namespaces)
{
    KeptNames& kept = ThreadNames();
    for (std::size_t index = kept.Count; index-- > 0;)
    {
        if (kept.Names[index]->SplitsNamespaces() != namespaces)
            continue;
        Lease names(kept.Names[index].release());
        kept.Names[index] = std::move(kept.Names[--kept.Count]);
        return names;
    }
    return Lease(new QELExpatParseNames(namespaces));
}

void QELExpatParseNamesPool::GiveBack::operator()(QELExpatParseNames* names) const noexcept
{
    std::unique_ptr<QELExpatParseNames> owned(names);
    KeptNames& kept = ThreadNames();
    // Names that grew many go, so that what a thread keeps stays small.
    if (kept.Count >= kKeptNames || owned->Crowded())
        return;
    owned->EndParse();
    kept.Names[kept.Count++] = std::move(owned);
}
