#pragma once

#include <cstddef>
#include <string>

// How a document reaches libexpat: as it is, for libexpat's own decoders (perhaps told the
// encoding), or converted to UTF-8 by iconv; or not at all, when its first bytes
// contradict its declaration.
struct QELEncodingPlan
{
    enum class Way
    {
        // More bytes are needed to decide.
        Undecided,
        AsIs,
        Converted,
        Contradicted
    };

    Way How = Way::Undecided;
    // For AsIs, the encoding libexpat is told (empty: its own reading of the document);
    // for Converted, iconv's name of the converter.
    std::string Name;
    // The encoding as the document or its source names it, for messages.
    std::string Label;
};

// Plans the reading of a document from its first bytes, bytes[0, count), all of them
// when last is set; protocolEncoding is the encoding its source names (empty: none).
// Undecided while the XML declaration may still be incomplete. Only the declaration is
// read here: libexpat reads it again and reports what is wrong with it.
QELEncodingPlan QELPlanEncoding(const std::string& protocolEncoding, const unsigned char* bytes, std::size_t count,
                                bool last);
