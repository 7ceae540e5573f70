#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The prefix, as written, of one prefixed attribute of a start tag, by the key of its namespace URI
// and local name (AttributeNameBook::KeyOf). A record held in a window carries those of its start
// tag, so that its attributes are named as written when prefixes are ignored, and they go with it.
struct WrittenPrefix
{
    std::uint64_t key;
    std::u16string prefix;
};

using WrittenPrefixes = std::vector<WrittenPrefix>;
