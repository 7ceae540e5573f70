/*
 * Tells where the nodes of one document lie in its bytes, which bytes an insert replaces and which
 * namespace prefixes an element has in scope. A tree node leads to record positions and a position
 * to its span, so the node queries need Build to have filled the tree. The white space queries
 * start from byte offsets instead: they try the blank texts found at construction, then read the
 * bytes around the offset. An insert at a parent's end also depends on the nodes noted as deleted,
 * so deletes have to be noted before insert ranges are asked for.
 */
#include "edits/EditDocument.h"

#include <algorithm>

#include "alignment/SubtreeHashes.h"
#include "cursor/IsBlankText.h"
#include "edits/MarkupText.h"
#include "edits/StartTagScanner.h"
#include "events/SAXCharactersEvent.h"
#include "events/SAXEvent.h"

// Members are set up in the order the class declares them: _Codec reads the encoding from _Bytes
// because the parameter has been moved from by then, and _Places and _Paths are given _Tree, which
// has to stand before them.
EditDocument::EditDocument(DocumentBytes bytes, const SAXEventList& list, const RecordSpans& spans,
                           const AttributeNameBook& names, const Relaxations& relaxations)
    : _Bytes(std::move(bytes)), _Codec(_Bytes.encoding), _List(list), _Spans(spans),
      _JoinsCData(relaxations.ignoreCData), _Tree(list, relaxations), _Names(names), _Places(_Tree, _Names),
      _Paths(_Tree, _Places)
{
    FindBlankTexts();
}

// Joins neighbouring character records into runs and keeps a run only when each record in it is
// blank. With records 4 and 5 blank and 6 a start tag, one range results, from the beginning of 4
// to the end of 5. The ranges come out in document order, which the binary searches of
// BlankTextBefore and BlankTextAfter rely on.
void EditDocument::FindBlankTexts()
{
    bool blank = true;
    int first = 0;
    // Positions are 1-based, and the loop goes one past the last so that a run reaching the end of
    // the list is closed too.
    for (int position = 1; position <= _List.Size() + 1; ++position)
    {
        const SAXEvent* event = position <= _List.Size() ? static_cast<const SAXEvent*>(_List[position]) : nullptr;
        if (event != nullptr && event->GetType() == SAXCharactersEventType)
        {
            first = first == 0 ? position : first;
            blank = blank && IsBlankText(*static_cast<const SAXCharactersEvent*>(event));
            continue;
        }
        if (first != 0 && blank)
            _BlankTexts.push_back(qelxml::ByteRange{_Spans.Of(first).begin, _Spans.Of(position - 1).end});
        first = 0;
        blank = true;
    }
}

HRESULT EditDocument::Build(const ComparisonRules* rules, const Relaxations& relaxations)
{
    const HRESULT status = rules != nullptr ? _Tree.Build(*rules, _Names) : _Tree.Build();
    // Hashes are filled from the finished tree, so a failed build skips them and its status goes
    // back as it is.
    if (QELSucceeded(status))
        SubtreeHashes::Fill(_Tree, relaxations);
    return status;
}

qelxml::ByteRange EditDocument::RangeOf(std::int32_t node) const
{
    const TreeNode& tree = _Tree.Node(node);
    int first = tree.position;
    int last = tree.last;
    // With a CDATA start at record 4, text at 5 and a CDATA end at 6, the text's range runs from 4
    // to 6. Marks between the first and last record of a joined text lie inside the range already.
    if (_JoinsCData && tree.Type() == SAXCharactersEventType)
    {
        if (RecordIs(first - 1, SAXStartCDATAEventType))
            --first;
        if (RecordIs(last + 1, SAXEndCDATAEventType))
            ++last;
    }
    return qelxml::ByteRange{_Spans.Of(first).begin, _Spans.Of(last).end};
}

bool EditDocument::Spliceable(std::int32_t node) const
{
    const qelxml::ByteRange range = RangeOf(node);
    return range.begin < range.end && range.end <= _Bytes.bytes.size();
}

qelxml::ByteRange EditDocument::RecordRange(int position) const
{
    const RecordSpans::Span span = _Spans.Of(position);
    return qelxml::ByteRange{span.begin, span.end};
}

qelxml::ByteRange EditDocument::StartTagOf(std::int32_t element) const
{
    return RecordRange(_Tree.Node(element).position);
}

std::uint64_t EditDocument::EndTagOf(std::int32_t element) const { return _Spans.Of(_Tree.Node(element).last).begin; }

std::uint64_t EditDocument::EndOfContent(std::int32_t parent) const
{
    if (parent >= 0)
        return EndTagOf(parent);
    // The document has no end tag, so its content ends with its last top node, before any white
    // space that follows; without a top node it ends with the bytes.
    const std::vector<std::int32_t> top = _Tree.Children(-1);
    return top.empty() ? _Bytes.bytes.size() : RangeOf(top.back()).end;
}

std::int32_t EditDocument::InsertNeighbour(std::int32_t parent, std::int32_t before, bool ignoreWhitespace) const
{
    if (before >= 0 || !ignoreWhitespace)
        return before;
    // Goes backwards past the deleted children: of a, b and c with c deleted, b is the neighbour.
    const std::vector<std::int32_t> children = _Tree.Children(parent);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (_Deleted.count(*child) == 0)
            return *child;
    return -1;
}

bool EditDocument::IsEmptyElementTag(std::int32_t element) const
{
    // The end of an empty-element tag is a record without bytes of its own, so its span is empty.
    const RecordSpans::Span end = _Spans.Of(_Tree.Node(element).last);
    return end.begin == end.end;
}

std::string EditDocument::NameBytesOf(std::int32_t element) const
{
    const qelxml::ByteRange tag = StartTagOf(element);
    const std::uint64_t width = static_cast<std::uint64_t>(_Bytes.unitWidth);
    // Starts one unit after the "<" and moves by whole units: for <ab c="1"> at offset 0 in a
    // one-byte encoding, it stops at 3 and returns the two bytes from 1.
    std::uint64_t end = tag.begin + width;
    while (end < tag.end)
    {
        const std::uint32_t unit = _Bytes.UnitAt(static_cast<std::size_t>(end));
        if (unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r' || unit == '/' || unit == '>')
            break;
        end += width;
    }
    return _Bytes.bytes.substr(tag.begin + width, end - tag.begin - width);
}

// The cases are tried in order: an empty-element tag first, as it has no content to stand in; then
// markup that starts with a text, which takes the blank text in front of the spot; then the plain
// spot, widened only for markup at the end that finishes with a text. An empty range means that
// nothing is replaced.
qelxml::ByteRange EditDocument::InsertRange(std::int32_t parent, std::int32_t before, bool ignoreWhitespace,
                                            bool startsWithText, bool endsWithText) const
{
    const bool text = startsWithText;
    if (parent >= 0 && IsEmptyElementTag(parent))
    {
        const qelxml::ByteRange tag = StartTagOf(parent);
        // The last two units are the "/>": a four-byte <a/> at 10 gives 12 to 14, and with
        // two-byte units its eight bytes give 14 to 18.
        return qelxml::ByteRange{tag.end - 2 * static_cast<std::uint64_t>(_Bytes.unitWidth), tag.end};
    }
    if (ignoreWhitespace && text)
    {
        // Only a blank text, which is no node: white space that ends a text is the text's.
        return BlankTextBefore(before >= 0 ? RangeOf(before).begin : EndOfContent(parent));
    }
    const std::int32_t neighbour = InsertNeighbour(parent, before, ignoreWhitespace);
    std::uint64_t spot = EndOfContent(parent);
    if (before >= 0)
        spot = RangeOf(before).begin;
    else if (neighbour >= 0)
        spot = RangeOf(neighbour).end;
    if (ignoreWhitespace && endsWithText && before < 0)
        return BlankTextAfter(spot);
    return qelxml::ByteRange{spot, spot};
}

bool EditDocument::RecordIs(int position, SAXEventType type) const
{
    if (position < 1 || position > _List.Size())
        return false;
    const SAXEvent* event = static_cast<const SAXEvent*>(_List[position]);
    return event != nullptr && event->GetType() == type;
}

qelxml::ByteRange EditDocument::BlankBefore(std::uint64_t offset) const
{
    const std::uint64_t width = static_cast<std::uint64_t>(_Bytes.unitWidth);
    std::uint64_t begin = offset;
    // The offsets are unsigned, so the test against width keeps begin from wrapping below zero.
    while (begin >= width)
    {
        const std::uint32_t unit = _Bytes.UnitAt(static_cast<std::size_t>(begin - width));
        if (unit != ' ' && unit != '\t' && unit != '\n' && unit != '\r')
            break;
        begin -= width;
    }
    return qelxml::ByteRange{begin, offset};
}

qelxml::ByteRange EditDocument::BlankTextBefore(std::uint64_t offset) const
{
    // Finds the first blank text that ends after offset; the one before it is the only candidate
    // to end right at offset.
    const auto after = std::upper_bound(_BlankTexts.begin(), _BlankTexts.end(), offset,
                                        [](std::uint64_t at, const qelxml::ByteRange& text) { return at < text.end; });
    if (after != _BlankTexts.begin() && (after - 1)->end == offset && (after - 1)->begin < offset)
        return *(after - 1);
    // White space that no record holds is a blank text the recorder left out.
    qelxml::ByteRange blank = BlankBefore(offset);
    // White space at the end of a recorded text must not count: for "ab" and two spaces recorded
    // from 10 to 14, the scan back from 14 reaches 12, but the record ends at 14, so the result is
    // empty.
    blank.begin = std::max(blank.begin, RecordedEndBefore(offset));
    return blank.begin < offset ? blank : qelxml::ByteRange{offset, offset};
}

qelxml::ByteRange EditDocument::BlankTextAfter(std::uint64_t offset) const
{
    const auto found =
        std::lower_bound(_BlankTexts.begin(), _BlankTexts.end(), offset,
                         [](const qelxml::ByteRange& text, std::uint64_t at) { return text.begin < at; });
    if (found != _BlankTexts.end() && found->begin == offset && found->end > offset)
        return *found;
    const std::uint64_t width = static_cast<std::uint64_t>(_Bytes.unitWidth);
    std::uint64_t end = offset;
    while (end + width <= _Bytes.bytes.size())
    {
        const std::uint32_t unit = _Bytes.UnitAt(static_cast<std::size_t>(end));
        if (unit != ' ' && unit != '\t' && unit != '\n' && unit != '\r')
            break;
        end += width;
    }
    // Stops at the next record, so the leading white space of a text recorded from offset on stays
    // with that text and the range comes out empty.
    end = std::min(end, RecordedBeginAfter(offset));
    return qelxml::ByteRange{offset, end};
}

std::uint64_t EditDocument::RecordedEndBefore(std::uint64_t offset) const
{
    // The last record that begins before offset; records are in document order.
    int low = 1;
    int high = _List.Size();
    int found = 0;
    while (low <= high)
    {
        const int middle = low + (high - low) / 2;
        if (_Spans.Of(middle).begin < offset)
        {
            found = middle;
            low = middle + 1;
        }
        else
            high = middle - 1;
    }
    // A record may begin before offset and end after it, so its end is cut to offset; 0 leaves the
    // caller's scan without a limit.
    return found == 0 ? 0 : std::min(_Spans.Of(found).end, offset);
}

std::uint64_t EditDocument::RecordedBeginAfter(std::uint64_t offset) const
{
    int low = 1;
    int high = _List.Size();
    // The size of the document stands when no record is found, so the caller's minimum then
    // changes nothing.
    std::uint64_t found = _Bytes.bytes.size();
    while (low <= high)
    {
        const int middle = low + (high - low) / 2;
        const RecordSpans::Span span = _Spans.Of(middle);
        if (span.begin >= offset && span.end > span.begin)
        {
            found = std::min(found, span.begin);
            high = middle - 1;
        }
        else if (span.begin >= offset)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return found;
}

bool EditDocument::Utf8Of(qelxml::ByteRange range, std::string& utf8) const
{
    // Checked before substr, which throws for a start past the end, and before the subtraction,
    // which would wrap for a reversed range.
    if (range.end > _Bytes.bytes.size() || range.begin > range.end)
        return false;
    return _Codec.ToUtf8(std::string_view(_Bytes.bytes).substr(range.begin, range.end - range.begin), utf8);
}

std::map<std::string, std::string> EditDocument::BindingsOf(std::int32_t element) const
{
    // merge keeps the keys that are there already, so going from the element outwards makes inner
    // declarations hide outer ones, xmlns="" included.
    std::map<std::string, std::string> bindings;
    // The nearest declaration wins: an ancestor's does not replace it.
    for (std::int32_t at = element; at >= 0; at = _Tree.Node(at).parent)
        bindings.merge(DeclarationsOf(at));
    return bindings;
}

std::map<std::string, std::string> EditDocument::DeclarationsOf(std::int32_t element) const
{
    std::map<std::string, std::string> declarations;
    std::string utf8;
    // The tag is scanned as UTF-8 so that names can be compared with plain literals whatever the
    // document's encoding; a tag that cannot be converted or scanned yields no declarations.
    if (!Utf8Of(StartTagOf(element), utf8))
        return declarations;
    DocumentBytes text;
    text.bytes = std::move(utf8);
    StartTagScanner scanner;
    if (!scanner.Scan(text, 0, text.bytes.size()))
        return declarations;
    for (const StartTagScanner::Attribute& attribute : scanner.Attributes())
    {
        const std::string name = text.bytes.substr(attribute.nameBegin, attribute.nameEnd - attribute.nameBegin);
        if (name != "xmlns" && name.compare(0, 6, "xmlns:") != 0)
            continue;
        const std::string value = text.bytes.substr(attribute.valueBegin, attribute.valueEnd - attribute.valueBegin);
        // "xmlns:p" gives the prefix "p" from index 6 on, and a bare "xmlns" gives the empty
        // prefix.
        declarations.emplace(name.size() > 5 ? name.substr(6) : std::string(), UnescapedAttributeValue(value));
    }
    return declarations;
}
