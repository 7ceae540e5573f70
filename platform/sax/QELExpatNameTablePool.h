#pragma once

#include "sax/QELExpatNameTable.h"

#include <memory>

// Name tables kept per thread between parses. Small documents compared by the thousand use
// the names of the document before them: finding a name costs a fraction of decoding and
// splitting it again, and of freeing a table per document. A table serves one parse at a
// time; its strings are reference-counted, so records that share them may go to other
// threads and outlive the table.
class QELExpatNameTablePool
{
public:
    // Puts a table back for the next parse on this thread, or frees it.
    struct GiveBack
    {
        void operator()(QELExpatNameTable* table) const noexcept;
    };
    using Lease = std::unique_ptr<QELExpatNameTable, GiveBack>;

    // A table kept on this thread that splits names as namespaces says, or a new one.
    static Lease Take(bool namespaces);
};
