#pragma once

#include "edits/TextCodec.h"
#include <QelXmlTools/Merge.h>

#include <string>

// Writes a conflict's two versions into merged bytes in their encoding: git's marker lines, each at
// the start of a line, or processing instructions that keep the document well-formed.
class ConflictMarkers
{
public:
    // The element that holds a conflict of root elements in the processing instructions' style.
    static constexpr const char* kRootsElement = "qelxmlmerge-conflict";

    // unitWidth: the bytes of one character of markup (2 for UTF-16); newline: "\n" or "\r\n".
    ConflictMarkers(const qelxml::MergeOptions& options, const TextCodec& codec, std::string newline)
        : _Options(options), _Codec(codec), _Newline(std::move(newline))
    {
    }

    // Replaces the placeholder at [at, at + length) of merged by both versions: ours's bytes as they
    // are, theirs's (UTF-8) in the encoding. False when theirs's cannot be written in it. When the
    // versions are root elements, the processing instructions and both stand inside one element of
    // the merge's own, so that the document keeps a single root.
    bool Replace(std::string& merged, std::size_t at, std::size_t length, const std::string& ours,
                 const std::string& theirsUtf8, bool roots) const;
    // Both whole documents as one conflict, in git's style.
    bool Whole(const std::string& ours, const std::string& theirsUtf8, std::string& merged) const;

private:
    std::string Encoded(const std::string& utf8) const;
    bool IsUnit(const std::string& bytes, std::size_t at, const char* character) const;
    // Where the blank run before at starts, when only blanks stand between it and the line's start.
    bool LineStart(const std::string& bytes, std::size_t at, std::size_t& start) const;
    // Where the line ends (its newline), when only blanks follow from at.
    bool LineEnd(const std::string& bytes, std::size_t at, std::size_t& end) const;
    std::string Marker(char character, const std::string& label) const;
    // A label as the data of a processing instruction.
    static std::string Instruction(std::string label);

    const qelxml::MergeOptions& _Options;
    const TextCodec& _Codec;
    std::string _Newline;
};
