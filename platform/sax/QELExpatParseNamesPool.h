#pragma once

#include "sax/QELExpatParseNames.h"

#include <memory>

// Name tables and their resolvers kept per thread between parses. Small documents compared by
// the thousand use the names of the document before them: finding a name and its resolution
// costs a fraction of decoding, splitting and resolving it again, and of freeing a table per
// document. One parse at a time uses them; the strings are reference-counted, so records that
// share them may go to other threads and outlive them.
class QELExpatParseNamesPool
{
public:
    // Puts the names back for the next parse on this thread, or frees them.
    struct GiveBack
    {
        void operator()(QELExpatParseNames* names) const noexcept;
    };
    using Lease = std::unique_ptr<QELExpatParseNames, GiveBack>;

    // Names kept on this thread, split as namespaces says, or new ones.
    static Lease Take(bool namespaces);
};
