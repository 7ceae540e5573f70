#pragma once

#include "Relaxations.h"
#include "rules/ComparisonRules.h"
#include "runtime/QELStatus.h"
#include "stream/RecordWindow.h"
#include <QelXmlTools/Compare.h>

#include <cstddef>
#include <optional>

// Every difference of two documents in windows. The fast walk runs until the records part; then
// both sides are held from there, up to a look-ahead of records each, and aligned by the whole-list
// alignment: when both documents end within the look-ahead, what is held is the rest of both and
// the differences are those of the whole lists. Otherwise a child of the root open where they parted
// that ends within the look-ahead is held whole, its siblings aligned from it; else the innermost
// element open there is held until it ends on both sides and aligned alone; one whose children run
// past the look-ahead is aligned up to its last children equal on both sides. Then the walk goes on
// after what was aligned, and what was held goes.
class WindowedDifferences
{
public:
    // Records held on each side before the innermost element decides.
    static constexpr int kLookAheadRecords = 1 << 16;

    // Rules, when given, must outlive the walk; limit as Options::maxDifferences.
    WindowedDifferences(RecordWindow& window1, RecordWindow& window2, const Relaxations& relaxations,
                        const ComparisonRules* rules, std::size_t limit, int lookAhead,
                        qelxml::Comparison& comparison) noexcept
        : _Window1(window1), _Window2(window2), _Relaxations(relaxations), _Rules(rules), _Limit(limit),
          _LookAhead(lookAhead), _Comparison(comparison)
    {
    }

    // Walks both documents to their ends, or until the limit is reached (with placeholders, to their
    // ends still, since a malformed one anywhere in the first fails the comparison).
    HRESULT Run();
    // The malformed placeholder that ended the walk, or none.
    const std::optional<qelxml::Failure>& PlaceholderFailure() const noexcept { return _PlaceholderFailure; }

private:
    // Aligns what is held where the records parted, and sets the windows to walk on after it;
    // finished once nothing is left to walk.
    HRESULT Resolve(bool& finished);
    // Takes batches until each side holds at least records, or has ended.
    void Fill(int records);
    // Aligns and lists the first count1 and count2 held records, then walks on after them.
    HRESULT AlignAndResume(int count1, int count2);
    // True when the document has ended within records held.
    static bool EndsWithin(const RecordWindow& window, int records);
    static int Widened(int part);
    // The depth (0: the outermost) of the outermost element open where the hold began whose children
    // pair regardless of order, or -1.
    HRESULT UnorderedDepth(int& depth) const;
    // Among the first records held: the count through the end of the element open at depth where
    // the hold began, or -1 when it does not end there.
    static int ThroughEndOfOpen(const RecordWindow& window, int depth, int records);
    // Among the first records held: the count through the last complete child of that element.
    static int ThroughCompleteChildren(const RecordWindow& window, int records);

    RecordWindow& _Window1;
    RecordWindow& _Window2;
    const Relaxations& _Relaxations;
    const ComparisonRules* _Rules;
    std::size_t _Limit;
    int _LookAhead;
    qelxml::Comparison& _Comparison;
    std::optional<qelxml::Failure> _PlaceholderFailure;
};
