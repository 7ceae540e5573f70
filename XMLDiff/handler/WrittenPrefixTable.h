#pragma once

#include "events/SharedWrittenPrefixes.h"
#include "sax/QELISAXAttributes.h"
#include "string/QELUnicodeString.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

// The written prefixes of one document's start tags, each distinct list made once: start tags whose
// prefixed attributes have the same names from the reader (qualified name and URI, the same buffers)
// share one list, so that such a start tag costs a look-up instead of a list and its strings. The
// names of a list made are held, so that their buffers are not freed and reused for other names.
class WrittenPrefixTable
{
public:
    // The prefixes of a start tag's prefixed attributes (declarations aside); none when there are none.
    SharedWrittenPrefixes Of(QELISAXAttributes& attributes);

private:
    struct Interned
    {
        std::vector<const void*> identity;
        std::vector<QELUnicodeString> names;
        SharedWrittenPrefixes prefixes;
    };

    // Fills _Identity from the prefixed attributes' views; false when the attributes give no views.
    bool Identify(QELISAXAttributes& attributes);
    std::size_t HashOfIdentity() const noexcept;
    // A list made for a start tag, and kept for those that follow while the table has room.
    SharedWrittenPrefixes Made(QELISAXAttributes& attributes, std::size_t hash);

    // Past this many lists, start tags that write others get lists of their own.
    static constexpr std::size_t kMostLists = 4096;
    // Per prefixed attribute of the start tag at hand: its qualified name's and URI's buffers.
    std::vector<const void*> _Identity;
    std::unordered_multimap<std::size_t, Interned> _Lists;
};
