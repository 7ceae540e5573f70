#pragma once

// The comparison as data: what differs between two XML documents, where, and why a document could not
// be read. Nothing is printed, no exception leaves a call, and calls may run on many threads at once
// (each on its own documents). Strings are UTF-8.

#include "QELXMLToolsExport.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelxml
{

// Bytes a caller reads out itself, in order from the first (a spool of its own, a decompressor).
class QEL_XMLTOOLS_API ByteReader
{
public:
    virtual ~ByteReader();
    // Reads up to capacity bytes into buffer; got 0 means the end. False, with reason set, when
    // the bytes cannot be read: the comparison then fails with reason as its message.
    virtual bool Read(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason) = 0;
};

// What to compare, and the name that results and reports give it.
class QEL_XMLTOOLS_API Document
{
public:
    // The file at path (any bytes the system takes), named by its path.
    static Document File(std::string path);
    // A document held as bytes; its encoding comes from its byte order mark or declaration, as for a file.
    static Document Bytes(std::string bytes, std::string name);
    // A document held as UTF-16 text, read as UTF-16 whatever its declaration says.
    static Document Utf16(std::u16string text, std::string name);
    // The bytes of a stream, read from where it stands to its end (a failure after the first
    // difference still counts), or until it fails; as the second document, only until the first
    // one fails. The stream must outlive the comparison, and a second comparison reads on from
    // where it stopped.
    static Document Stream(std::istream& stream, std::string name);
    // The bytes a reader hands over, read as a stream, once; the reader must outlive the comparison.
    static Document Reader(ByteReader& reader, std::string name);
    // The bytes of an open descriptor (a pipe, a socket, a file), read as a stream; it is not closed.
    static Document Descriptor(int descriptor, std::string name);

    // The name given, or the path.
    const std::string& Name() const noexcept;

    // Where the bytes come from, shared by copies; opaque to callers.
    struct Origin;

private:
    friend class DocumentAccess;
    explicit Document(std::shared_ptr<const Origin> origin) noexcept;

    std::shared_ptr<const Origin> _Origin;
};

// How to compare.
struct Options
{
    // Text that is empty or white space only does not count.
    bool ignoreWhitespace = false;
    // Element and attribute names compare by namespace URI and local name, not by prefix.
    bool ignorePrefix = false;
    // Comments do not count.
    bool ignoreComments = false;
    // Namespace declarations (xmlns, xmlns:p) are left out of the attributes.
    bool ignoreNsAttributes = false;
    // CDATA section marks do not count: their text joins the text around them.
    bool ignoreCData = false;
    // How many differences to find: 1 is the first difference (the classic walk, unless alignTrees is
    // set), 0 all of them, any other number at most that many. With any value but 1 the two trees are
    // aligned: a node on one side only is one difference covering its subtree, and attributes differ
    // one by one.
    std::size_t maxDifferences = 1;
    // Aligns the two trees whatever maxDifferences is, so that maxDifferences N gives the first N
    // differences of the whole list (maxDifferences 0) for every N, 1 included. Off, maxDifferences 1
    // is the classic walk's first difference: it may differ from the head of the list in kind
    // (node-kind, name) and place, and it is found in windows without holding either document whole.
    bool alignTrees = false;
    // Threads a comparison may use: 1 keeps it on the caller's thread; 2 parses each document
    // on a thread of its own while the caller's thread compares. When only the first difference
    // is asked for, neither document is held whole either way (with 1, both are parsed in
    // alternation). The result is the same, and no thread outlives the call. Any other count fails
    // as invalid options do.
    unsigned threads = 1;

    // Rules for generated documents. They apply to what the comparison sees after the relaxations
    // above, and any of them makes the comparison align the two trees (as maxDifferences other than 1
    // does), so that ClassicReport() gives the first difference found that way. Paths still count
    // every node as written. A pattern has steps separated by '/' (child) or '//' (descendant), is
    // anchored at the root when it starts with '/', and otherwise matches at any depth; a step is a
    // name or '*', or, as the last step, '@name' or '@*'; an element step may carry one predicate
    // [@name='value']. A name is a qualified name (p:item: as written, or by namespace, see
    // namespaces), {uri}item (that namespace, whatever the prefix) or *:item (any namespace or
    // none). A malformed pattern makes the comparison fail, naming the pattern.

    // Elements matching one of these patterns are left out of both documents with their subtrees; an
    // attribute pattern (//@timestamp) leaves those attributes out.
    std::vector<std::string> ignore;
    // The children of elements matching pattern pair regardless of their order: by name and their key
    // when key is set, else by name and equal content; the rest by name in order. A key is one part
    // or several joined by '+', each an attribute ('@id') or a child element whose text, white space
    // at its ends left out, is the value ('artifactId'), in any name form of patterns:
    // "groupId+artifactId", "@ns+@id". A child that lacks a part pairs as children without a key do.
    struct Unordered
    {
        std::string pattern;
        std::string key;
    };
    std::vector<Unordered> unordered;
    // White space at the start and end of text does not count.
    bool trim = false;
    // As trim, and each run of white space inside counts as one space, in text and attribute values.
    bool normalizeSpace = false;
    // When set, text and attribute values that both read as decimal numbers are equal when they differ
    // by at most this much (0: 1.0 = 1.00 = 1e0), computed exactly on the decimals as written, with
    // the tolerance taken as the shortest decimal that reads back as this double (0.01 as 0.01). A
    // value beyond a double's range (1e999, 1e-999) is compared as text.
    std::optional<double> numericTolerance;
    // The namespaces that the prefixes of patterns and keys stand for when names compare by
    // namespace URI (ignorePrefix), by prefix; a prefix not given here stands for the URI that the
    // first document declares it with (the comparison fails when it declares it with two, or not
    // at all). Without ignorePrefix a prefixed name matches as written and these do not count.
    std::map<std::string, std::string> namespaces;
    // Values of the first document (the expected one) may be placeholders, each a whole text or
    // attribute value with white space around it allowed: ${qel.ignore} (text: any text or none; an
    // attribute: any value, the attribute still present; an element's only content: any content),
    // ${qel.number} (a decimal number), ${qel.datetime} (an xsd:dateTime) and ${qel.matches(RE)}
    // (the whole value matches RE, in RE2's syntax: no backreferences or lookaround). "$${qel." is a
    // literal "${qel."; any other "${qel." fails the comparison as an error of document 1. Like the
    // rules, placeholders make the comparison align the two trees.
    bool placeholders = false;
};

// The outcome of a comparison.
enum class Verdict
{
    Equivalent,
    Different,
    Failed
};

// What kind of difference a Difference is.
enum class DifferenceKind
{
    OnlyInFirst,
    OnlyInSecond,
    Text,
    AttributeValue,
    AttributeOnlyInFirst,
    AttributeOnlyInSecond,
    Comment,
    ProcessingInstruction,
    NodeKind,
    Name,
    // A subtree on one side only in each document, equal under the options: first is where it was,
    // second where it went.
    Moved
};

// The name of a kind as JSON output writes it: "only-in-first", "attribute-value", ...
QEL_XMLTOOLS_API const char* KindName(DifferenceKind kind) noexcept;

// One side of a difference.
struct Place
{
    // Where the parser reported the node, as in the classic report.
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    // An absolute XPath location path with a position on every step, names as written:
    // /order[1]/item[2], /o:order[1]/o:item[2]/@o:sku.
    std::string path;
    // The same node's location path for any XPath 1.0 processor with no namespace bindings: a name in
    // a namespace by its local name and URI, positions among the siblings of that expanded name
    // (/*[local-name()='order' and namespace-uri()='urn:o'][1]/item[2]); a namespace declaration has
    // its element's. An attribute whose prefix nothing recorded binds (declarations left out, names
    // as written) is selected by its name as written: @*[name()='p:id'].
    std::string xpath;
    // The node's text form as the classic report prints it, unescaped: <item sku="1">, "text", ...
    std::string node;
};

// One difference: its kind and the place in each document (an only-in difference may lack one). When the
// trees are aligned, an only-in difference's other place is the node it would stand before there (or its
// parent's end tag), and an attribute difference's places are the attributes (path .../@name, the
// line and column of their element) or, for an attribute on one side only, the other side's element.
struct Difference
{
    DifferenceKind kind = DifferenceKind::NodeKind;
    std::optional<Place> first;
    std::optional<Place> second;
};

// What kind of failure a Failure is, so that callers tell them apart without a status code.
enum class FailureKind
{
    // The document is not well-formed XML; line and column say where, when known.
    NotWellFormed,
    // The document cannot be read: no such file, a read error, a stream that failed.
    CannotRead,
    // The document's encoding is one the reader does not read.
    UnsupportedEncoding,
    // The document exceeds a safety limit of the reader (entity expansion).
    LimitExceeded,
    // The options are malformed (a pattern, a key); no document is to blame.
    InvalidOptions,
    // Memory ran out; no document is to blame.
    OutOfMemory,
    // Anything else (a failure of the set-up).
    Other
};

// Why a comparison failed.
struct Failure
{
    // The document that failed: 1 or 2, or 0 when the failure is not one document's (out of memory...).
    int document = 0;
    // That document's name (empty for document 0).
    std::string name;
    // Where the parser stopped, for a document that is not well-formed; 0 when not known.
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    // The parser's message ("mismatched tag"), the system's reason ("No such file or directory"), or
    // words for the status ("out of memory").
    std::string message;
    // The status code, negative: QEL_E_SAX_NOT_WELL_FORMED, QEL_E_SAX_CANNOT_READ, E_OUTOFMEMORY, ...
    std::int32_t status = 0;
    // The status's kind.
    FailureKind kind = FailureKind::Other;
};

// The result of Compare.
struct QEL_XMLTOOLS_API Comparison
{
    Verdict verdict = Verdict::Failed;
    std::string firstName;
    std::string secondName;
    // In document order of the first document.
    std::vector<Difference> differences;
    // False when maxDifferences cut the list short.
    bool complete = true;
    // Set exactly when verdict is Failed.
    std::optional<Failure> failure;

    // The first difference in the classic report's words, as QELXMLDiff::Run prints it when
    // maxDifferences is 1; empty when there is no difference, or when memory ran out.
    std::string ClassicReport() const;
    // The same into report; false (report empty) when memory ran out, so that a report that
    // could not be made is not taken for no difference.
    bool ClassicReport(std::string& report) const noexcept;
};

// Compares two documents under options.
QEL_XMLTOOLS_API Comparison Compare(const Document& first, const Document& second, const Options& options = {});

// What is wrong with options (a malformed pattern, a negative tolerance), or nothing when they are sound.
QEL_XMLTOOLS_API std::optional<std::string> CheckOptions(const Options& options);

// Reads one document alone: its failure, or nothing when it is well-formed and readable.
QEL_XMLTOOLS_API std::optional<Failure> Check(const Document& document);

} // namespace qelxml
