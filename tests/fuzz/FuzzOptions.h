#pragma once

// The comparison options that a fuzzed input's option byte stands for, shared by the targets that
// compare through qelxml::Options.

#include <QelXmlTools/Compare.h>

#include <cstdint>

// The five relaxations: bit 1 white space, 2 prefixes, 4 comments, 8 namespace declarations, 16 CDATA marks.
inline qelxml::Options QelFuzzRelaxations(std::uint8_t bits)
{
    qelxml::Options options;
    options.ignoreWhitespace = (bits & 1) != 0;
    options.ignorePrefix = (bits & 2) != 0;
    options.ignoreComments = (bits & 4) != 0;
    options.ignoreNsAttributes = (bits & 8) != 0;
    options.ignoreCData = (bits & 16) != 0;
    return options;
}

// The relaxations, and an unordered rule on every element: keyed by @id (bit 32) or by content (bit 64).
inline qelxml::Options QelFuzzRules(std::uint8_t bits)
{
    qelxml::Options options = QelFuzzRelaxations(bits);
    if ((bits & 32) != 0)
        options.unordered.push_back({"*", "@id"});
    else if ((bits & 64) != 0)
        options.unordered.push_back({"*", ""});
    return options;
}
