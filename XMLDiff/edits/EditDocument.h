#pragma once

#include "Relaxations.h"
#include "SAXEventList.h"
#include "alignment/DocumentTree.h"
#include "alignment/NodePlaces.h"
#include "edits/DocumentBytes.h"
#include "edits/EditPaths.h"
#include "edits/TextCodec.h"
#include "handler/AttributeNameBook.h"
#include "handler/RecordSpans.h"
#include "rules/ComparisonRules.h"
#include <QelXmlTools/Edits.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

// One document as edits see it: its bytes, its records with their spans, and its tree under the
// options and rules, with the paths that edits name its nodes by. The records, spans and names belong
// to the caller and must outlive it.
class EditDocument
{
public:
    EditDocument(DocumentBytes bytes, const SAXEventList& list, const RecordSpans& spans,
                 const AttributeNameBook& names, const Relaxations& relaxations);

    EditDocument(const EditDocument&) = delete;
    EditDocument& operator=(const EditDocument&) = delete;

    // Builds the tree (under rules when they are set) and its hashes; E_FAIL for records it cannot read.
    HRESULT Build(const ComparisonRules* rules, const Relaxations& relaxations);

    DocumentTree& Tree() noexcept { return _Tree; }
    NodePlaces& Places() noexcept { return _Places; }
    EditPaths& Paths() noexcept { return _Paths; }
    const DocumentBytes& Bytes() const noexcept { return _Bytes; }
    const TextCodec& Codec() const noexcept { return _Codec; }
    const SAXEventList& List() const noexcept { return _List; }

    // A node's bytes, from its first record to its last (an element's start tag to its end tag); where
    // CDATA marks join the text around them, a text's range takes in the marks at its ends, so that
    // replacing it leaves no mark that opens or closes nothing.
    qelxml::ByteRange RangeOf(std::int32_t node) const;
    // False for a node that an entity reference brought in: its bytes are the reference's, shared by
    // every node of the entity, and no splice can reach it.
    bool Spliceable(std::int32_t node) const;
    // The bytes of the record at a 1-based list position.
    qelxml::ByteRange RecordRange(int position) const;
    // The bytes of an element's start tag, and where its end tag begins.
    qelxml::ByteRange StartTagOf(std::int32_t element) const;
    std::uint64_t EndTagOf(std::int32_t element) const;
    // Where a child of parent (-1: the document) that stands before no other would go.
    std::uint64_t EndOfContent(std::int32_t parent) const;
    // True for an element written as one empty-element tag (<a/>), into which an insert goes in place
    // of its "/>".
    bool IsEmptyElementTag(std::int32_t element) const;
    // The bytes of an element's name in its start tag, in the document's encoding.
    std::string NameBytesOf(std::int32_t element) const;
    // Notes a node that an edit deletes: an insert at its parent's end goes after the last child kept.
    void NoteDeleted(std::int32_t node) { _Deleted.insert(node); }
    bool IsDeleted(std::int32_t node) const { return _Deleted.count(node) != 0; }
    // The sibling whose indentation an insert into parent before a child (-1: at the end) takes when
    // white space does not count (-1: none): the child, or the last child kept.
    std::int32_t InsertNeighbour(std::int32_t parent, std::int32_t before, bool ignoreWhitespace) const;
    // Where an insert into parent before a child (-1: at the end) goes: before the child, or, when
    // white space does not count, after the last child, so that the markup stands among its siblings,
    // not against the end tag. An inserted text there replaces the blank text it would join.
    // An insert at the end that ends with a text replaces the blank text it would join there too.
    qelxml::ByteRange InsertRange(std::int32_t parent, std::int32_t before, bool ignoreWhitespace, bool startsWithText,
                                  bool endsWithText) const;
    // Whether the record at a 1-based list position is of type.
    bool RecordIs(int position, SAXEventType type) const;
    // The white space right before offset, back to the markup before it.
    qelxml::ByteRange BlankBefore(std::uint64_t offset) const;
    // The blank text (a run of character data that is white space only) that ends at offset; else
    // empty at offset.
    qelxml::ByteRange BlankTextBefore(std::uint64_t offset) const;
    // The blank text that begins at offset; else empty at offset.
    qelxml::ByteRange BlankTextAfter(std::uint64_t offset) const;
    // The document's bytes at range, as UTF-8; false when they cannot be converted.
    bool Utf8Of(qelxml::ByteRange range, std::string& utf8) const;
    // The namespace declarations in scope in an element (prefix, or empty for the default, and URI),
    // from its own start tag and its ancestors'.
    std::map<std::string, std::string> BindingsOf(std::int32_t element) const;
    // The namespace declarations an element's own start tag makes.
    std::map<std::string, std::string> DeclarationsOf(std::int32_t element) const;

private:
    // Finds the blank texts of the records.
    void FindBlankTexts();
    // Where the last record that begins before offset ends (at most offset), or 0.
    std::uint64_t RecordedEndBefore(std::uint64_t offset) const;
    // Where the first record from offset on begins, or the end of the document.
    std::uint64_t RecordedBeginAfter(std::uint64_t offset) const;

    DocumentBytes _Bytes;
    TextCodec _Codec;
    const SAXEventList& _List;
    const RecordSpans& _Spans;
    bool _JoinsCData;
    // The blank texts as written (runs of character data that are white space only), in order.
    std::vector<qelxml::ByteRange> _BlankTexts;
    std::unordered_set<std::int32_t> _Deleted;
    DocumentTree _Tree;
    const AttributeNameBook& _Names;
    NodePlaces _Places;
    EditPaths _Paths;
};
