#include <QelXmlTools/Compare.h>

#include "alignment/AlignedDifferences.h"
#include "comparison/ComparisonPath.h"
#include "comparison/FirstDocumentScan.h"
#include "comparison/RecordedPair.h"
#include "differences/DifferenceKinds.h"
#include "differences/OutcomeDifference.h"
#include "documents/DocumentOrigin.h"
#include "documents/ParseFailure.h"
#include "handler/RecordingReader.h"
#include "paths/RecordPath.h"
#include "report/ClassicReport.h"
#include "rules/ComparisonRules.h"
#include "stream/WindowedComparison.h"
#include "stream/WindowedDifferences.h"
#include "string/QELUnicodeString.h"
#include "walk/FastWalk.h"

#include <new>

namespace
{

using namespace qelxml;

// The first difference of two recorded documents, as the classic walk finds it.
void FindFirstDifference(RecordedPair& pair, Comparison& comparison)
{
    WalkOutcome outcome;
    const HRESULT status = FastWalk(pair.List1(), pair.List2(), pair.Relaxed()).Run(outcome);
    if (QELFailed(status))
    {
        comparison.failure = CommonFailure(status);
        return;
    }
    if (outcome.end == WalkOutcome::End::Same)
        return;
    NodePath path1 = outcome.event1 != nullptr ? PathsOfRecord(pair.List1(), outcome.position1) : NodePath();
    NodePath path2 = outcome.event2 != nullptr ? PathsOfRecord(pair.List2(), outcome.position2) : NodePath();
    comparison.differences.push_back(DifferenceOf(outcome, std::move(path1), std::move(path2), pair.Relaxed()));
    // The walk stops at the first difference: more may follow.
    comparison.complete = false;
}

// Every difference, up to limit (0: all). Without rules the classic walk goes first, so that an
// equivalent pair aligns nothing; rules change what is equal, which only the trees know.
void FindDifferences(RecordedPair& pair, const ComparisonRules* rules, std::size_t limit, Comparison& comparison)
{
    WalkOutcome outcome;
    HRESULT status = S_OK;
    if (rules == nullptr)
        status = FastWalk(pair.List1(), pair.List2(), pair.Relaxed()).Run(outcome);
    if (QELSucceeded(status) && (rules != nullptr || outcome.end != WalkOutcome::End::Same))
        status = FindAlignedDifferences(pair.List1(), pair.Names1(), pair.List2(), pair.Names2(), pair.Relaxed(), rules,
                                        limit, comparison);
    if (QELFailed(status))
        comparison.failure = CommonFailure(status);
}

// A failure of the options themselves, before any document is read.
Failure OptionsFailure(const std::string& message)
{
    Failure failure = CommonFailure(E_INVALIDARG);
    failure.kind = FailureKind::InvalidOptions;
    failure.message = message;
    return failure;
}

// The classic walk's first difference, or an alignment of the trees.
bool ClassicWalk(const Options& options, const ComparisonRules& rules)
{
    return options.maxDifferences == 1 && !options.alignTrees && !rules.Any();
}

// Names compare by namespace: the prefixes of patterns stand for the URIs that the options give them,
// else for those the first document declares them with.
bool BindPrefixes(const Options& options, const RecordedPair& pair, ComparisonRules& rules, std::string& problem)
{
    NamespaceBindings bindings = GivenBindings(options);
    pair.Names1().ForEachDeclaration([&](std::u16string_view prefix, std::u16string_view uri)
                                     { bindings.Declare(prefix, uri); });
    return rules.Bind(bindings, problem);
}

void CompareRecorded(const Document& first, const Document& second, const Options& options, ComparisonRules& rules,
                     Comparison& comparison)
{
    const bool classic = ClassicWalk(options, rules);
    // Attributes are named as written, which the canonical strings do not keep when prefixes are ignored.
    RecordedPair pair(Relaxations::Of(options), !classic && options.ignorePrefix);
    comparison.failure = pair.Record(first, second);
    if (comparison.failure)
        return;
    std::string problem;
    if (options.ignorePrefix && rules.Any() && !BindPrefixes(options, pair, rules, problem))
    {
        comparison.failure = OptionsFailure(problem);
        return;
    }
    if (classic)
        FindFirstDifference(pair, comparison);
    else
        FindDifferences(pair, rules.Any() ? &rules : nullptr, options.maxDifferences, comparison);
}

// True when both documents read one stream, reader or descriptor: they are then read one after the other.
bool ShareAStream(const Document& first, const Document& second)
{
    const Document::Origin& origin1 = DocumentAccess::OriginOf(first);
    const Document::Origin& origin2 = DocumentAccess::OriginOf(second);
    if (origin1.kind != origin2.kind)
        return false;
    return (origin1.kind == Document::Origin::Kind::Stream && origin1.stream == origin2.stream) ||
           (origin1.kind == Document::Origin::Kind::Reader && origin1.reader == origin2.reader) ||
           (origin1.kind == Document::Origin::Kind::Descriptor && origin1.descriptor == origin2.descriptor);
}

// True when document can be read once more after a first pass: its bytes stay where they are.
bool ReadTwice(const Document& document)
{
    const Document::Origin::Kind kind = DocumentAccess::OriginOf(document).kind;
    return kind == Document::Origin::Kind::File || kind == Document::Origin::Kind::Bytes ||
           kind == Document::Origin::Kind::Utf16;
}

// Binds the prefixes of the rules' patterns to the URIs the options give, when they give every one;
// false, the rules untouched, otherwise.
bool BoundAsGiven(const Options& options, ComparisonRules& rules)
{
    const NamespaceBindings bindings = GivenBindings(options);
    std::string problem;
    ComparisonRules trial;
    return trial.Build(options, problem) && trial.Bind(bindings, problem) && rules.Bind(bindings, problem);
}

// Binds the prefixes of the rules' patterns to the URIs the options give and those the first
// document declares; false, the rules untouched, when they do not all bind: the whole lists then
// give the failure in its place (behind a document that cannot be read).
bool BoundAsDeclared(const Options& options, const AttributeNameBook& declarations, ComparisonRules& rules)
{
    NamespaceBindings bindings = GivenBindings(options);
    declarations.ForEachDeclaration([&](std::u16string_view prefix, std::u16string_view uri)
                                    { bindings.Declare(prefix, uri); });
    std::string problem;
    ComparisonRules trial;
    return trial.Build(options, problem) && trial.Bind(bindings, problem) && rules.Bind(bindings, problem);
}

// Every difference in windows, when what must be known before anything is compared can be: the
// prefixes of patterns bound (with prefixes ignored), and no placeholder whose match depends on
// children a window lets go. A first pass over the first document tells both, when it can be read
// twice.
bool ReadyForWindows(const Document& first, const Options& options, ComparisonRules& rules)
{
    const bool binds = options.ignorePrefix && rules.Any();
    const bool bound = binds && BoundAsGiven(options, rules);
    if (!rules.Placeholders() && (!binds || bound))
        return true;
    FirstDocumentScan::Found found;
    if (!ReadTwice(first) || !FirstDocumentScan::Read(first, found))
        return false;
    if (rules.Placeholders() && found.ignoredTextBesideOthers)
        return false;
    return !binds || bound || BoundAsDeclared(options, found.declarations, rules);
}

// Windows serve the first difference as the classic walk finds it, and every difference unless the
// placeholders that matched are wanted or what must be known before comparing cannot be.
bool InWindows(const Document& first, const Document& second, const Options& options, ComparisonRules& rules,
               ComparisonPath path)
{
    if (path == ComparisonPath::WholeLists || ShareAStream(first, second))
        return false;
    if (ClassicWalk(options, rules))
        return true;
    // Placeholders kept for a golden file's update are listed from the whole lists.
    if (rules.MatchedPlaceholders() != nullptr)
        return false;
    return ReadyForWindows(first, options, rules);
}

void CompareWindowed(const Document& first, const Document& second, const Options& options,
                     const ComparisonRules& rules, int lookAhead, Comparison& comparison)
{
    if (ClassicWalk(options, rules))
        CompareInWindows(first, second, Relaxations::Of(options), options.threads, comparison);
    else
        CompareAllInWindows(first, second, Relaxations::Of(options), rules.Any() ? &rules : nullptr, options.threads,
                            options.maxDifferences, lookAhead > 0 ? lookAhead : WindowedDifferences::kLookAheadRecords,
                            comparison);
}

// The name as a report shows it: through the platform's strings, like a source's system id.
std::string ReportedName(const std::string& name) { return QELUnicodeString(name.c_str(), name.size()).ToUTF8(); }

ReportedNode Reported(const std::string& name, const Place& place)
{
    // Line and column are narrowed to the 32 bits that the report's node holds.
    return {name, static_cast<std::int32_t>(place.line), static_cast<std::int32_t>(place.column), place.node};
}

// Parses a document alone, as a comparison reads it, recording nothing.
std::optional<Failure> CheckDocument(const Document& document)
{
    QELIXMLSAX2Factory_var factory;
    if (std::optional<Failure> failure = CreateFactory(factory))
        return failure;
    QELISAXInputSource_var source;
    HRESULT status = MakeDocumentSource(DocumentAccess::OriginOf(document), *factory, source);
    if (QELFailed(status) || source == nullptr)
        return MakeFailure(1, document.Name(), QELFailed(status) ? status : E_FAIL, nullptr);
    ParseErrorCollector* collector = new ParseErrorCollector;
    const QELISAXErrorHandler_var errors = QELISAXErrorHandler_var::Adopt(collector);
    QELISAXXMLReader_var reader;
    status = factory->CreateReader(reader);
    if (QELFailed(status) || reader == nullptr || QELFailed(reader->SetErrorHandler(errors)) ||
        QELFailed(SetComparisonFeatures(*reader)))
        return CommonFailure(QELFailed(status) ? status : E_FAIL);
    status = reader->Parse(source);
    if (QELFailed(status))
        return MakeFailure(1, document.Name(), status, collector->Reported());
    return std::nullopt;
}

} // namespace

namespace qelxml
{

const char* KindName(DifferenceKind kind) noexcept
{
    switch (kind)
    {
    case DifferenceKind::OnlyInFirst: return "only-in-first";
    case DifferenceKind::OnlyInSecond: return "only-in-second";
    case DifferenceKind::Text: return "text";
    case DifferenceKind::AttributeValue: return "attribute-value";
    case DifferenceKind::AttributeOnlyInFirst: return "attribute-only-in-first";
    case DifferenceKind::AttributeOnlyInSecond: return "attribute-only-in-second";
    case DifferenceKind::Comment: return "comment";
    case DifferenceKind::ProcessingInstruction: return "processing-instruction";
    case DifferenceKind::NodeKind: return "node-kind";
    case DifferenceKind::Name: return "name";
    case DifferenceKind::Moved: return "moved";
    }
    return "unknown";
}

Comparison Compare(const Document& first, const Document& second, const Options& options)
{
    // Chosen leaves the route to the options and the documents, as InWindows judges them.
    return CompareAlong(first, second, options, ComparisonPath::Chosen);
}

Comparison CompareAlong(const Document& first, const Document& second, const Options& options, ComparisonPath path,
                        int lookAhead)
{
    return CompareAlongKeeping(first, second, options, path, nullptr, lookAhead);
}

Comparison CompareKeepingPlaceholders(const Document& first, const Document& second, const Options& options,
                                      std::vector<MatchedPlaceholder>& matched)
{
    return CompareAlongKeeping(first, second, options, ComparisonPath::WholeLists, &matched);
}

Comparison CompareAlongKeeping(const Document& first, const Document& second, const Options& options,
                               ComparisonPath path, std::vector<MatchedPlaceholder>* matched, int lookAhead)
{
    Comparison comparison;
    std::optional<Failure> failure = Guarded(
        [&]() -> std::optional<Failure>
        {
            comparison.firstName = first.Name();
            comparison.secondName = second.Name();
            ComparisonRules rules;
            std::string problem;
            if (!rules.Build(options, problem))
                return OptionsFailure(problem);
            rules.KeepMatchedPlaceholders(matched);
            if (InWindows(first, second, options, rules, path))
                CompareWindowed(first, second, options, rules, lookAhead, comparison);
            else
                CompareRecorded(first, second, options, rules, comparison);
            return comparison.failure;
        });
    if (failure)
    {
        comparison.verdict = Verdict::Failed;
        comparison.differences.clear();
        comparison.complete = true;
        comparison.failure = std::move(failure);
    }
    else
        comparison.verdict = comparison.differences.empty() ? Verdict::Equivalent : Verdict::Different;
    return comparison;
}

std::optional<std::string> CheckOptions(const Options& options)
{
    std::optional<std::string> problem;
    Guarded(
        [&]() -> std::optional<Failure>
        {
            ComparisonRules rules;
            std::string why;
            // The rules are built only to learn whether they can be, then discarded.
            // CompareRecorded uses the same Build, so both judge the options alike, and options
            // that build leave problem without a value.
            if (!rules.Build(options, why))
                problem = why;
            return std::nullopt;
        });
    return problem;
}

std::optional<Failure> Check(const Document& document)
{
    return Guarded([&]() { return CheckDocument(document); });
}

std::string Comparison::ClassicReport() const
{
    std::string report;
    ClassicReport(report);
    return report;
}

bool Comparison::ClassicReport(std::string& report) const noexcept
{
    report.clear();
    const std::optional<Failure> outOfMemory = Guarded(
        [&]() -> std::optional<Failure>
        {
            if (differences.empty())
                return std::nullopt;
            const Difference& difference = differences.front();
            if (difference.first && difference.second)
                report = ClassicDifferenceReport(Reported(ReportedName(firstName), *difference.first),
                                                 Reported(ReportedName(secondName), *difference.second));
            else if (difference.first)
                report = ClassicCountReport(ReportedName(firstName), ReportedName(secondName));
            else
                report = ClassicCountReport(ReportedName(secondName), ReportedName(firstName));
            return std::nullopt;
        });
    if (outOfMemory)
        report.clear();
    return !outOfMemory;
}

} // namespace qelxml
