// Fuzz target: two documents through the comparison, from strings and from files.
//
// Input layout: byte 0 chooses the options (bits 0-4: IgnoreWhiteSpace,
// IgnorePrefix, IgnoreComments, IgnoreNsAttributes, IgnoreCData), how the
// bytes become strings (bit 5 clear: decoded as UTF-8; set: read as pairs of
// bytes forming UTF-16 units, little-endian, which reaches unpaired surrogates
// and NUL units) and an unordered rule on every element under which windows and
// whole lists are held equal too (bits 6-7: none, by content, by the child id,
// by it and @id; the last two with placeholders). The rest is document 1, then kSeparator, then document 2;
// without a separator document 2 is document 1.
//
// Checked on every call: the result is 0 or 1; a failure status comes with
// result 1 and nothing printed; result 1 prints nothing; result 0 prints one
// complete report naming both documents. Across calls: a document compared
// with itself is equivalent; swapping the documents swaps the report; options
// only ever relax (equivalent without options stays equivalent with them);
// a NUL unit or an unpaired surrogate makes the call fail;
// and for plain UTF-8 documents, Run on files reports exactly what
// RunWithMemoryBuffers reports on strings, but for the names. qelxml::Compare
// agrees with both classic calls: the same verdict, the failure's status, and
// a ClassicReport byte for byte the classic report; comparing in windows (records
// compared as they are made, the documents parsed in steps on one thread or on a
// thread each) gives exactly what the whole lists give: the same differences,
// places, paths and failure. Every difference
// (maxDifferences 0) agrees with the classic call on the verdict, lists
// at least one difference exactly when the documents differ, each with a
// place and absolute paths; maxDifferences N >= 2 lists the first N of them.

#include "fuzz/FuzzOptions.h"
#include "fuzz/FuzzSupport.h"

#include "comparison/ComparisonPath.h"
#include <QelXmlTools/Compare.h>

#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"
#include "runtime/QELStatus.h"
#include "string/QELUnicodeString.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Between the two documents of one input.
const std::string kSeparator = "\n====\n";
const std::string kDifferenceHeader = "Files are different:\n";
const std::string kCountMessage = " contains more XML nodes than ";

struct CompareInput
{
    std::uint8_t optionBits = 0;
    bool rawUnits = false;
    // Bits 6-7: the rule the windows and the whole lists are held equal under as well.
    std::uint8_t ruleBits = 0;
    std::string bytes1;
    std::string bytes2;
};

CompareInput DecodeInput(const std::uint8_t* data, std::size_t size)
{
    CompareInput input;
    if (size == 0)
        return input;
    input.optionBits = data[0] & 0x1F;
    input.rawUnits = (data[0] & 0x20) != 0;
    input.ruleBits = static_cast<std::uint8_t>(data[0] >> 6);
    const std::string rest = QelFuzzBytes(data + 1, size - 1);
    const std::size_t split = rest.find(kSeparator);
    input.bytes1 = rest.substr(0, split);
    input.bytes2 = split == std::string::npos ? input.bytes1 : rest.substr(split + kSeparator.size());
    return input;
}

QELXMLDiffOptions OptionsOf(std::uint8_t bits)
{
    // Any non-zero byte sets a flag; use other values than 1 as well.
    auto flag = [bits](int bit) { return static_cast<unsigned char>((bits >> bit) & 1 ? 1 + 2 * bit : 0); };
    return QELXMLDiffOptions(flag(0), flag(1), flag(2), flag(3), flag(4));
}

QELUnicodeString TextOf(const std::string& bytes, bool rawUnits)
{
    if (!rawUnits)
        return QELUnicodeString(bytes.data(), bytes.size());
    std::vector<QELUCChar> units(bytes.size() / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<QELUCChar>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                          static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return QELUnicodeString(units.data(), units.size());
}

struct Outcome
{
    HRESULT status = S_OK;
    unsigned char result = 0xEE;
    std::string report;
};

std::string Describe(const Outcome& outcome)
{
    return "status " + std::to_string(outcome.status) + ", result " + std::to_string(outcome.result) + ", report:\n" +
           outcome.report;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Checks what one call left against the library's contract.
void CheckOutcome(const Outcome& outcome, const std::string& name1, const std::string& name2)
{
    QEL_FUZZ_CHECK(outcome.result == 0 || outcome.result == 1, Describe(outcome));
    if (QELFailed(outcome.status))
    {
        QEL_FUZZ_CHECK(outcome.result == 1, "a failure must leave result 1: " + Describe(outcome));
        QEL_FUZZ_CHECK(outcome.report.empty(), "a failure printed: " + Describe(outcome));
        return;
    }
    if (outcome.result == 1)
    {
        QEL_FUZZ_CHECK(outcome.report.empty(), "equivalent documents printed: " + Describe(outcome));
        return;
    }
    const std::string& report = outcome.report;
    const bool count = report == name1 + kCountMessage + name2 || report == name2 + kCountMessage + name1;
    const bool difference = report.rfind(kDifferenceHeader + name1 + "(", 0) == 0 &&
                            report.find("\n" + name2 + "(", kDifferenceHeader.size()) != std::string::npos &&
                            EndsWith(report, "\n");
    QEL_FUZZ_CHECK(count || difference, "result 0 without one complete report: " + Describe(outcome));
}

Outcome CompareTexts(const QELUnicodeString& text1, const QELUnicodeString& text2, QELXMLDiffOptions options)
{
    Outcome outcome;
    QELXMLDiff diff;
    QelStdoutCapture::Begin();
    outcome.status = diff.RunWithMemoryBuffers(text1, text2, options, outcome.result);
    outcome.report = QelStdoutCapture::End();
    CheckOutcome(outcome, "src1", "src2");
    return outcome;
}

// Compares through files; the report names the documents by their paths.
Outcome CompareFiles(const std::string& bytes1, const std::string& bytes2, const std::string& path1,
                     const std::string& path2, QELXMLDiffOptions options)
{
    QelFuzzWriteFile(path1, bytes1);
    QelFuzzWriteFile(path2, bytes2);
    Outcome outcome;
    QELXMLDiff diff;
    QelStdoutCapture::Begin();
    outcome.status = diff.Run(path1.c_str(), path2.c_str(), options, outcome.result);
    outcome.report = QelStdoutCapture::End();
    CheckOutcome(outcome, path1, path2);
    return outcome;
}

qelxml::Options CompareOptionsOf(std::uint8_t bits) { return QelFuzzRelaxations(bits); }

// Checks that Compare's outcome is the classic call's.
void CheckAgreement(const Outcome& classic, const qelxml::Comparison& comparison, const char* what)
{
    if (QELFailed(classic.status))
    {
        QEL_FUZZ_CHECK(comparison.verdict == qelxml::Verdict::Failed && comparison.failure &&
                           comparison.failure->status == classic.status,
                       std::string(what) + ": Compare did not fail as the classic call did: " + Describe(classic));
        return;
    }
    const qelxml::Verdict expected = classic.result == 1 ? qelxml::Verdict::Equivalent : qelxml::Verdict::Different;
    QEL_FUZZ_CHECK(comparison.verdict == expected,
                   std::string(what) + ": Compare's verdict is not the classic call's: " + Describe(classic));
    QEL_FUZZ_CHECK(comparison.ClassicReport() == classic.report,
                   std::string(what) + ": Compare's report is not the classic call's: " + Describe(classic) +
                       "\nCompare: " + comparison.ClassicReport());
}

bool SamePlace(const std::optional<qelxml::Place>& a, const std::optional<qelxml::Place>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->line == b->line && a->column == b->column && a->path == b->path && a->node == b->node;
}

bool SameDifference(const qelxml::Difference& a, const qelxml::Difference& b)
{
    return a.kind == b.kind && SamePlace(a.first, b.first) && SamePlace(a.second, b.second);
}

// Checks the list of every difference, and lists cut at a few lengths, against the classic outcome.
template <class MakeDocument>
void CheckEveryDifference(const Outcome& classic, std::uint8_t bits, MakeDocument makeDocument)
{
    qelxml::Options options = CompareOptionsOf(bits);
    options.maxDifferences = 0;
    const qelxml::Comparison all = qelxml::Compare(makeDocument(1), makeDocument(2), options);
    if (QELFailed(classic.status))
    {
        QEL_FUZZ_CHECK(all.verdict == qelxml::Verdict::Failed && all.failure && all.failure->status == classic.status,
                       "every difference: Compare did not fail as the classic call did: " + Describe(classic));
        return;
    }
    QEL_FUZZ_CHECK(all.verdict == (classic.result == 1 ? qelxml::Verdict::Equivalent : qelxml::Verdict::Different),
                   "every difference: the verdict is not the classic call's: " + Describe(classic));
    QEL_FUZZ_CHECK(all.differences.empty() == (classic.result == 1) && all.complete,
                   "every difference: the list does not match the verdict: " + Describe(classic));
    for (const qelxml::Difference& difference : all.differences)
    {
        QEL_FUZZ_CHECK(difference.first || difference.second, "a difference without a place");
        for (const auto* place : {&difference.first, &difference.second})
            QEL_FUZZ_CHECK(
                !*place || ((*place)->path.size() > 1 && (*place)->path[0] == '/' && (*place)->path.back() == ']') ||
                    (*place)->path.find("/@") != std::string::npos,
                "a path without a position: " + (*place)->path);
    }
    for (std::size_t limit : {std::size_t(2), std::size_t(3)})
    {
        options.maxDifferences = limit;
        const qelxml::Comparison cut = qelxml::Compare(makeDocument(1), makeDocument(2), options);
        const std::size_t expected = std::min(limit, all.differences.size());
        QEL_FUZZ_CHECK(cut.verdict == all.verdict && cut.differences.size() == expected &&
                           cut.complete == (all.differences.size() <= limit),
                       "a cut list is not the start of every difference: " + std::to_string(limit));
        for (std::size_t index = 0; index < expected; ++index)
            QEL_FUZZ_CHECK(SameDifference(cut.differences[index], all.differences[index]),
                           "a cut list differs from every difference at " + std::to_string(index));
    }
}

std::u16string UnitsOf(const QELUnicodeString& text)
{
    return std::u16string(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

// True when named is the report "src1"/"src2" with those names replaced by name1 and name2.
// The names are replaced where the report format puts them, not wherever the text holds them.
bool IsRenamedReport(const std::string& report, const std::string& named, const std::string& name1,
                     const std::string& name2)
{
    if (report.empty() || named.empty())
        return report == named;
    if (report == "src1" + kCountMessage + "src2")
        return named == name1 + kCountMessage + name2;
    if (report == "src2" + kCountMessage + "src1")
        return named == name2 + kCountMessage + name1;
    const std::string head = kDifferenceHeader + "src1";
    const std::string middle = "\nsrc2";
    if (report.rfind(head, 0) != 0 || !EndsWith(report, "\n"))
        return false;
    for (std::size_t at = report.find(middle, head.size()); at != std::string::npos; at = report.find(middle, at + 1))
    {
        const std::string first = report.substr(head.size(), at - head.size());
        const std::string second = report.substr(at + middle.size());
        if (named == kDifferenceHeader + name1 + first + "\n" + name2 + second)
            return true;
    }
    return false;
}

// True when swapped is the report of forward with the two documents exchanged.
bool IsSwappedReport(const std::string& forward, const std::string& swapped)
{
    if (forward.empty() || swapped.empty())
        return forward == swapped;
    if (forward == "src1" + kCountMessage + "src2")
        return swapped == "src2" + kCountMessage + "src1";
    if (forward == "src2" + kCountMessage + "src1")
        return swapped == "src1" + kCountMessage + "src2";
    // "Files are different:\nsrc1" X1 "\nsrc2" X2 "\n" against the same with X1 and X2 exchanged.
    const std::string head = kDifferenceHeader + "src1";
    const std::string middle = "\nsrc2";
    if (forward.size() != swapped.size() || forward.rfind(head, 0) != 0 || !EndsWith(forward, "\n"))
        return false;
    for (std::size_t at = forward.find(middle, head.size()); at != std::string::npos; at = forward.find(middle, at + 1))
    {
        const std::string first = forward.substr(head.size(), at - head.size());
        const std::string second = forward.substr(at + middle.size(), forward.size() - 1 - at - middle.size());
        if (swapped == head + second + middle + first + "\n")
            return true;
    }
    return false;
}

// True when both files hold plain UTF-8 that the file reader decodes exactly as the
// string reader: valid, without NUL bytes (which would look like UTF-16) and without
// an encoding declaration (which files obey and strings ignore).
std::string DescribePlace(const std::optional<qelxml::Place>& place)
{
    if (!place)
        return "-";
    return std::to_string(place->line) + ":" + std::to_string(place->column) + " " + place->path + " " + place->node;
}

// Everything a comparison tells, as one text.
std::string DescribeComparison(const qelxml::Comparison& comparison)
{
    std::string text = std::to_string(int(comparison.verdict)) + (comparison.complete ? " complete\n" : " cut\n");
    for (const qelxml::Difference& difference : comparison.differences)
        text += std::string(qelxml::KindName(difference.kind)) + " | " + DescribePlace(difference.first) + " | " +
                DescribePlace(difference.second) + "\n";
    if (const std::optional<qelxml::Failure>& failure = comparison.failure)
        text += "failure " + std::to_string(failure->document) + " " + failure->name + " " +
                std::to_string(failure->line) + ":" + std::to_string(failure->column) + " " + failure->message + " " +
                std::to_string(failure->status) + "\n";
    return text + comparison.ClassicReport();
}

// Placeholders change nothing where the first document can hold none (no '$', and no character
// reference that could make one), and never break a comparison where it does.
void CheckPlaceholders(const std::string& bytes1, const std::string& bytes2, qelxml::Options options)
{
    options.maxDifferences = 0;
    const qelxml::Comparison plain =
        qelxml::Compare(qelxml::Document::Bytes(bytes1, "1.xml"), qelxml::Document::Bytes(bytes2, "2.xml"), options);
    options.placeholders = true;
    const qelxml::Comparison placed =
        qelxml::Compare(qelxml::Document::Bytes(bytes1, "1.xml"), qelxml::Document::Bytes(bytes2, "2.xml"), options);
    QEL_FUZZ_CHECK(placed.verdict != qelxml::Verdict::Failed || placed.failure, "a failure without its reason");
    if (bytes1.find('$') == std::string::npos && bytes1.find("&#") == std::string::npos)
        QEL_FUZZ_CHECK(DescribeComparison(plain) == DescribeComparison(placed),
                       "placeholders changed a comparison without any:\n" + DescribeComparison(plain) + "\n" +
                           DescribeComparison(placed));
}

// Windows, on one thread and on two, give what the whole lists give: the first difference, every
// difference and the first two.
void CheckPathsAgree(const qelxml::Document& first, const qelxml::Document& second, qelxml::Options options)
{
    for (std::size_t limit : {std::size_t(1), std::size_t(0), std::size_t(2)})
    {
        options.maxDifferences = limit;
        const std::string whole =
            DescribeComparison(qelxml::CompareAlong(first, second, options, qelxml::ComparisonPath::WholeLists));
        for (unsigned threads : {1u, 2u})
        {
            options.threads = threads;
            const std::string windows =
                DescribeComparison(qelxml::CompareAlong(first, second, options, qelxml::ComparisonPath::Windows));
            QEL_FUZZ_CHECK(windows == whole, "windows on " + std::to_string(threads) + " threads, limit " +
                                                 std::to_string(limit) + ", and the whole lists disagree:\n" + windows +
                                                 "\n" + whole);
        }
    }
}

// The rule of the option byte's bits 6-7 on every element: none, children paired by content, by a
// child element's text, or by that and an attribute; the last two with placeholders too.
qelxml::Options WithRule(qelxml::Options options, std::uint8_t ruleBits)
{
    static const char* const kKeys[] = {"", "id", "id+@id"};
    if (ruleBits != 0)
        options.unordered.push_back({"*", kKeys[ruleBits - 1]});
    options.placeholders = ruleBits >= 2;
    return options;
}

bool ReadsAlikeFromFile(const std::string& bytes)
{
    return bytes.find('\0') == std::string::npos && bytes.find("encoding") == std::string::npos &&
           QELUnicodeString(bytes.data(), bytes.size()).ToUTF8() == bytes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzTempDir();
    QelStdoutCapture::Begin();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CompareInput input = DecodeInput(data, size);
    const QELXMLDiffOptions options = OptionsOf(input.optionBits);
    const QELUnicodeString text1 = TextOf(input.bytes1, input.rawUnits);
    const QELUnicodeString text2 = TextOf(input.bytes2, input.rawUnits);

    const Outcome forward = CompareTexts(text1, text2, options);
    CheckAgreement(forward,
                   qelxml::Compare(qelxml::Document::Utf16(UnitsOf(text1), "src1"),
                                   qelxml::Document::Utf16(UnitsOf(text2), "src2"), CompareOptionsOf(input.optionBits)),
                   "strings");
    CheckEveryDifference(
        forward, input.optionBits,
        [&](int document)
        { return qelxml::Document::Utf16(UnitsOf(document == 1 ? text1 : text2), document == 1 ? "src1" : "src2"); });
    if (QelFuzzHoldsForbiddenUnit(text1) || QelFuzzHoldsForbiddenUnit(text2))
        QEL_FUZZ_CHECK(QELFailed(forward.status),
                       "a NUL unit or an unpaired surrogate was accepted: " + Describe(forward));
    const Outcome swapped = CompareTexts(text2, text1, options);
    QEL_FUZZ_CHECK(QELFailed(forward.status) == QELFailed(swapped.status),
                   "swapping the documents changed success:\n" + Describe(forward) + "\n" + Describe(swapped));
    if (QELSucceeded(forward.status))
    {
        QEL_FUZZ_CHECK(forward.result == swapped.result && IsSwappedReport(forward.report, swapped.report),
                       "swapping the documents did not swap the report:\n" + Describe(forward) + "\n" +
                           Describe(swapped));
        const Outcome self = CompareTexts(text1, text1, options);
        QEL_FUZZ_CHECK(QELSucceeded(self.status) && self.result == 1,
                       "a document differs from itself: " + Describe(self));
        if (input.optionBits != 0)
        {
            const Outcome strict = CompareTexts(text1, text2, OptionsOf(0));
            QEL_FUZZ_CHECK(QELSucceeded(strict.status), "no options made the parse fail: " + Describe(strict));
            QEL_FUZZ_CHECK(strict.result == 0 || forward.result == 1,
                           "equivalent without options but not with them: " + Describe(forward));
        }
    }

    const std::string path1 = QelFuzzTempDir() + "/document1.xml";
    const std::string path2 = QelFuzzTempDir() + "/document2.xml";
    const Outcome files = CompareFiles(input.bytes1, input.bytes2, path1, path2, options);
    const qelxml::Options compareOptions = CompareOptionsOf(input.optionBits);
    CheckAgreement(files, qelxml::Compare(qelxml::Document::File(path1), qelxml::Document::File(path2), compareOptions),
                   "files");
    CheckAgreement(files,
                   qelxml::Compare(qelxml::Document::Bytes(input.bytes1, path1),
                                   qelxml::Document::Bytes(input.bytes2, path2), compareOptions),
                   "bytes");
    CheckPathsAgree(qelxml::Document::Bytes(input.bytes1, path1), qelxml::Document::Bytes(input.bytes2, path2),
                    compareOptions);
    if (input.ruleBits != 0)
        CheckPathsAgree(qelxml::Document::Bytes(input.bytes1, path1), qelxml::Document::Bytes(input.bytes2, path2),
                        WithRule(compareOptions, input.ruleBits));
    CheckPathsAgree(qelxml::Document::Utf16(UnitsOf(text1), "src1"), qelxml::Document::Utf16(UnitsOf(text2), "src2"),
                    compareOptions);
    CheckPlaceholders(input.bytes1, input.bytes2, compareOptions);
    if (!input.rawUnits && ReadsAlikeFromFile(input.bytes1) && ReadsAlikeFromFile(input.bytes2))
    {
        QEL_FUZZ_CHECK(QELFailed(files.status) == QELFailed(forward.status),
                       "files and strings disagree on success:\n" + Describe(files) + "\n" + Describe(forward));
        if (QELSucceeded(files.status))
            QEL_FUZZ_CHECK(files.result == forward.result &&
                               IsRenamedReport(forward.report, files.report, path1, path2),
                           "files and strings report differently:\n" + Describe(files) + "\n" + Describe(forward));
    }
    return 0;
}
