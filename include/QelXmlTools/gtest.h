#pragma once

// GoogleTest matchers for XML documents:
//
//     EXPECT_THAT(qelxml::testing::Xml(actual), qelxml::testing::IsEquivalentXml(expected));
//     EXPECT_THAT(qelxml::testing::Xml(actual), qelxml::testing::IsEquivalentXmlFile("golden/order.xml"));
//
// The expected document (a string, or a golden file by its path) is the first of the comparison and the
// actual one the second. The actual document is wrapped in Xml() so that a failing expectation prints its
// size instead of the whole string; the failure lists at most 20 differences, one line each, in the
// test's words ("missing in actual", "text differs", ...) with both places (line, column, path) and both
// nodes, escaped and cut to a window around where they differ, so that the message stays short
// whatever the documents' size. Values of the expected document may be placeholders (${qel.ignore},
// ${qel.number}, ...: see Options::placeholders). With QEL_UPDATE_GOLDEN=1 in the environment, a golden
// file that differs from the actual document is rewritten with it (its placeholders kept) and the
// expectation passes, with a note on standard error naming the file. Header only: include it in test
// code that links GoogleMock and QelXmlTools.

#include <QelXmlTools/Compare.h>
#include <QelXmlTools/Golden.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace qelxml
{
namespace testing
{

// The options the matchers use when given none: every difference listed, nothing relaxed.
inline Options AllDifferences()
{
    Options options;
    options.maxDifferences = 0;
    return options;
}

// An XML document held in a string, as the matchers take it; GoogleTest prints it as its size.
class XmlText
{
public:
    explicit XmlText(std::string text) : _Text(std::move(text)) {}
    const std::string& Text() const noexcept { return _Text; }

private:
    std::string _Text;
};

inline XmlText Xml(std::string text) { return XmlText(std::move(text)); }

inline void PrintTo(const XmlText& xml, std::ostream* out)
{
    *out << "an XML document of " << xml.Text().size() << " bytes";
}

namespace detail
{

// How many differences a message lists, and how much of a node or a path it shows.
constexpr std::size_t kListedDifferences = 20;
constexpr std::size_t kNodeWindow = 60;
constexpr std::size_t kNodeContextBefore = 20;
constexpr std::size_t kPathTail = 120;

// The words a difference's kind has when the first document is the expected one.
inline const char* TestWords(DifferenceKind kind)
{
    switch (kind)
    {
    case DifferenceKind::OnlyInFirst: return "missing in actual";
    case DifferenceKind::OnlyInSecond: return "unexpected in actual";
    case DifferenceKind::Text: return "text differs";
    case DifferenceKind::AttributeValue: return "attribute value differs";
    case DifferenceKind::AttributeOnlyInFirst: return "attribute missing in actual";
    case DifferenceKind::AttributeOnlyInSecond: return "unexpected attribute in actual";
    case DifferenceKind::Comment: return "comment differs";
    case DifferenceKind::ProcessingInstruction: return "processing instruction differs";
    case DifferenceKind::NodeKind: return "node kind differs";
    case DifferenceKind::Name: return "name differs";
    case DifferenceKind::Moved: return "moved in actual";
    }
    return "differs";
}

// Backslashes and control characters as C escapes, so that a node stays on its line.
inline std::string Escape(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else if (byte < 0x20 || byte == 0x7f)
        {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            escaped += hex;
        }
        else
            escaped += c;
    }
    return escaped;
}

inline bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// Moves at back to the start of the UTF-8 sequence it falls in, so that a cut never splits a character.
inline std::size_t CharacterStart(const std::string& text, std::size_t at)
{
    while (at > 0 && at < text.size() && IsContinuationByte(text[at]))
        --at;
    return at;
}

// Where two nodes' texts part: the length of their common start.
inline std::size_t FirstDifference(const std::string& one, const std::string& other)
{
    const auto parted = std::mismatch(one.begin(), one.begin() + std::min(one.size(), other.size()), other.begin());
    return static_cast<std::size_t>(parted.first - one.begin());
}

// The node's text from a little before the place where it parts from the other side's node, cut with
// "..." where it goes on.
inline std::string Window(const std::string& node, std::size_t parting)
{
    if (node.size() <= kNodeWindow)
        return Escape(node);
    const std::size_t begin = CharacterStart(node, parting > kNodeContextBefore ? parting - kNodeContextBefore : 0);
    const std::size_t end = CharacterStart(node, std::min(node.size(), begin + kNodeWindow));
    return (begin > 0 ? "..." : "") + Escape(node.substr(begin, end - begin)) + (end < node.size() ? "..." : "");
}

// A deep path keeps its last steps, which tell the node, whole.
inline std::string ShortPath(const std::string& path)
{
    if (path.size() <= kPathTail)
        return path;
    const std::size_t step = path.find('/', path.size() - kPathTail);
    return "..." + path.substr(step != std::string::npos ? step : CharacterStart(path, path.size() - kPathTail));
}

// The expected document: a string or a golden file, and how the message names its places.
class ExpectedXml
{
public:
    static ExpectedXml Text(std::string text)
    {
        const std::size_t size = text.size();
        const bool placeholders = HoldsPlaceholders(text);
        return ExpectedXml(Document::Bytes(std::move(text), "expected"), std::string(),
                           "the expected document of " + std::to_string(size) + " bytes", placeholders);
    }
    static ExpectedXml File(std::string path)
    {
        std::string described = "the document in " + path;
        std::ifstream golden(path, std::ios::binary);
        const bool placeholders =
            HoldsPlaceholders(std::string(std::istreambuf_iterator<char>(golden), std::istreambuf_iterator<char>()));
        return ExpectedXml(Document::File(path), path, std::move(described), placeholders);
    }

    // The one place where the expected document is read and compared with the actual one.
    Comparison CompareWith(const XmlText& actual, const Options& options) const
    {
        return Compare(_Document, Document::Bytes(actual.Text(), "actual"), WithPlaceholders(options));
    }
    // The options as the expected document is read: with placeholders when it holds any, so that a
    // document without them compares exactly as the options say.
    Options WithPlaceholders(Options options) const
    {
        options.placeholders = options.placeholders || _Placeholders;
        return options;
    }
    // "expected 2:4" for a string, "expected golden/order.xml:2:4" for a file.
    std::string PlacePrefix() const { return _Path.empty() ? "expected " : "expected " + _Path + ':'; }
    const std::string& Path() const noexcept { return _Path; }
    const std::string& Described() const noexcept { return _Described; }

private:
    ExpectedXml(Document document, std::string path, std::string described, bool placeholders)
        : _Document(std::move(document)), _Path(std::move(path)), _Described(std::move(described)),
          _Placeholders(placeholders)
    {
    }
    // Placeholders are looked for in the bytes: an expected document in UTF-16 is read without them.
    static bool HoldsPlaceholders(const std::string& bytes) { return bytes.find("${qel.") != std::string::npos; }

    Document _Document;
    std::string _Path;
    std::string _Described;
    bool _Placeholders = false;
};

// True when golden files are to be rewritten from the actual documents (QEL_UPDATE_GOLDEN=1).
inline bool UpdatingGoldenFiles()
{
    const char* update = std::getenv("QEL_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

inline void DescribePlace(std::ostream& out, const std::string& prefix, const std::optional<Place>& place,
                          std::size_t parting)
{
    if (!place)
    {
        out << prefix << "(nothing)";
        return;
    }
    out << prefix << place->line << ':' << place->column << ' ' << ShortPath(place->path) << ' '
        << Window(place->node, parting);
}

// "text differs: expected L:C PATH NODE | actual L:C PATH NODE"
inline void DescribeDifference(std::ostream& out, const Difference& difference, const ExpectedXml& expected)
{
    const bool both = difference.first && difference.second;
    const std::size_t parting = both ? FirstDifference(difference.first->node, difference.second->node) : 0;
    out << TestWords(difference.kind) << ": ";
    DescribePlace(out, expected.PlacePrefix(), difference.first, parting);
    out << " | ";
    DescribePlace(out, "actual ", difference.second, parting);
}

// "cannot compare: expected golden.xml:3:1: mismatched tag", "cannot compare: actual:1:4: no element found"
inline void DescribeFailure(std::ostream& out, const Failure& failure, const ExpectedXml& expected)
{
    out << "cannot compare: ";
    if (failure.document == 1)
        out << (expected.Path().empty() ? "expected" : "expected " + expected.Path());
    else if (failure.document == 2)
        out << "actual";
    else
        out << "the documents";
    if (failure.line != 0)
        out << ':' << failure.line << ':' << failure.column;
    out << ": " << Escape(failure.message.substr(0, 200));
}

inline void DescribeDifferences(std::ostream& out, const Comparison& comparison, const ExpectedXml& expected)
{
    const std::size_t count = comparison.differences.size();
    if (!comparison.complete)
        out << "first ";
    if (comparison.complete || count != 1)
        out << count << ' ';
    out << (count == 1 ? "difference:" : "differences:");
    const std::size_t listed = std::min(count, kListedDifferences);
    for (std::size_t index = 0; index < listed; ++index)
    {
        out << "\n  ";
        DescribeDifference(out, comparison.differences[index], expected);
    }
    if (count > listed)
        out << "\n  ... and " << count - listed << " more";
}

class EquivalentXmlMatcher
{
public:
    using is_gtest_matcher = void;

    EquivalentXmlMatcher(ExpectedXml expected, Options options)
        : _Expected(std::move(expected)), _Options(std::move(options))
    {
    }

    bool MatchAndExplain(const XmlText& actual, std::ostream* listener) const
    {
        const Comparison comparison = _Expected.CompareWith(actual, _Options);
        if (comparison.verdict == Verdict::Equivalent)
            return true;
        if (!_Expected.Path().empty() && UpdatingGoldenFiles())
        {
            const GoldenUpdate update =
                UpdateGoldenFile(_Expected.Path(), actual.Text(), "actual", _Expected.WithPlaceholders(_Options));
            if (update.written)
            {
                std::fprintf(stderr, "note: updated the golden file %s (QEL_UPDATE_GOLDEN=1)\n",
                             _Expected.Path().c_str());
                return true;
            }
            if (!update.problem.empty() && listener != nullptr)
                *listener << "cannot update " << _Expected.Path() << ": " << update.problem << "\n";
        }
        if (listener == nullptr)
            return false;
        if (comparison.failure)
            DescribeFailure(*listener, *comparison.failure, _Expected);
        else
            DescribeDifferences(*listener, comparison, _Expected);
        return false;
    }
    void DescribeTo(std::ostream* out) const { *out << "is an XML document equivalent to " << _Expected.Described(); }
    void DescribeNegationTo(std::ostream* out) const
    {
        *out << "is not an XML document equivalent to " << _Expected.Described();
    }

private:
    ExpectedXml _Expected;
    Options _Options;
};

} // namespace detail

// Matches an XML document equivalent to expected under options.
inline ::testing::Matcher<const XmlText&> IsEquivalentXml(std::string expected,
                                                          const Options& options = AllDifferences())
{
    return detail::EquivalentXmlMatcher(detail::ExpectedXml::Text(std::move(expected)), options);
}

// Matches an XML document equivalent to the golden file at path under options; the message gives the
// file's lines. With QEL_UPDATE_GOLDEN=1 a differing (or missing) golden file is rewritten and matches.
inline ::testing::Matcher<const XmlText&> IsEquivalentXmlFile(std::string path,
                                                              const Options& options = AllDifferences())
{
    return detail::EquivalentXmlMatcher(detail::ExpectedXml::File(std::move(path)), options);
}

} // namespace testing
} // namespace qelxml
