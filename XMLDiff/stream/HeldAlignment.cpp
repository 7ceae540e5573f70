/*
 * Compares two held fragments by building a tree over each one's list, hashing their subtrees, and
 * letting one matching over both trees serve the emitter, the move pairing and the child aligner.
 * Build has to succeed first, because the other methods read the trees' nodes and the names it
 * notes. Emit adds to a comparison that may already hold earlier differences, so its limit spans
 * calls. OutermostUnorderedOpen and LastAnchor read the same trees but look only at the elements
 * open where the holds began and at their children.
 */
#include "stream/HeldAlignment.h"

#include "alignment/ChildAligner.h"
#include "alignment/DifferenceEmitter.h"
#include "alignment/MovedPairing.h"
#include "alignment/NodePlaces.h"
#include "alignment/SubtreeHashes.h"
#include "events/SAXStartElementEvent.h"
#include "placeholders/PlaceholderCheck.h"

HeldAlignment::HeldAlignment(const HeldFragment& fragment1, const HeldFragment& fragment2,
                             const Relaxations& relaxations, const ComparisonRules* rules)
    : _Fragment1(fragment1), _Fragment2(fragment2), _Relaxations(relaxations), _Rules(rules),
      _Tree1(fragment1.List(), relaxations), _Tree2(fragment2.List(), relaxations),
      _Matching(_Tree1, _Tree2, relaxations)
{
}

HRESULT HeldAlignment::Build()
{
    if (_Relaxations.ignorePrefix)
    {
        // The names come before the trees, as the builds with rules below are given both books.
        // Without this relaxation the books stay empty.
        NotePrefixes(_Fragment1, _Names1);
        NotePrefixes(_Fragment2, _Names2);
    }
    HRESULT status = _Rules != nullptr ? _Tree1.Build(*_Rules, _Names1) : _Tree1.Build();
    if (QELSucceeded(status))
        status = _Rules != nullptr ? _Tree2.Build(*_Rules, _Names2) : _Tree2.Build();
    if (QELFailed(status))
        return status;
    SubtreeHashes::Fill(_Tree1, _Relaxations);
    SubtreeHashes::Fill(_Tree2, _Relaxations);
    return S_OK;
}

std::optional<qelxml::Failure> HeldAlignment::PlaceholderFailure(const std::string& name) const
{
    if (_Rules == nullptr || !_Rules->Placeholders())
        return std::nullopt;
    NodePlaces places(_Tree1, _Names1);
    places.CountAfter(_Fragment1.Before(), _Fragment1.OpenCount());
    return CheckPlaceholders(_Tree1, places, name);
}

void HeldAlignment::Emit(std::size_t limit, qelxml::Comparison& comparison)
{
    NodePlaces places1(_Tree1, _Names1);
    NodePlaces places2(_Tree2, _Names2);
    // Counting resumes from the siblings seen before each hold; otherwise places would be numbered
    // as if the fragment were the whole document.
    places1.CountAfter(_Fragment1.Before(), _Fragment1.OpenCount());
    places2.CountAfter(_Fragment2.Before(), _Fragment2.OpenCount());
    // The first difference alone pairs no move, as on whole lists.
    if (limit == 1)
    {
        DifferenceEmitter(_Matching, places1, places2, limit, comparison).Run();
        return;
    }
    // Moves pair within what is held: the part's whole list first, then its moves, then the cut.
    qelxml::Comparison part;
    // The limit of 0 lists the part in full, since cutting before moves are paired could drop one
    // half of a move.
    DifferenceEmitter emitter(_Matching, places1, places2, 0, part);
    emitter.Run();
    MovedPairing(_Matching).Apply(emitter.OnlyIn(), part.differences);
    // The first part listed whole is the list: taken as it stands, not copied beside itself.
    if (comparison.differences.empty() && (limit == 0 || part.differences.size() <= limit))
    {
        comparison.differences = std::move(part.differences);
        return;
    }
    for (qelxml::Difference& difference : part.differences)
    {
        // With a limit of 5, 3 differences already there and 4 in the part, two are added and the
        // next finds the list full and marks it incomplete. Had the part held just 2, the loop
        // would end with complete untouched.
        if (limit != 0 && comparison.differences.size() == limit)
        {
            comparison.complete = false;
            return;
        }
        comparison.differences.push_back(std::move(difference));
    }
}

void HeldAlignment::NotePrefixes(const HeldFragment& fragment, AttributeNameBook& names)
{
    const SAXEventList& list = fragment.List();
    void* const* entries = list.Entries();
    for (int position = 1; position <= list.Size(); ++position)
    {
        const auto* record = static_cast<const SAXEvent*>(entries[position - 1]);
        // A null entry is skipped but still uses up its position, so the records after it keep the
        // numbers the tree knows them by.
        if (record == nullptr || record->GetType() != SAXStartElementEventType)
            continue;
        if (const WrittenPrefixes* prefixes = static_cast<const SAXStartElementEvent*>(record)->GetWrittenPrefixes())
            names.Note(position, *prefixes);
    }
}

std::int32_t HeldAlignment::InnermostOpen(const DocumentTree& tree, int openCount)
{
    if (openCount == 0)
        return -1;
    // Open start tags fill positions 1 to openCount, so the innermost one sits at openCount
    // itself. The scan relies on nodes being in order of position and gives -1 when no node has
    // that one.
    const std::vector<TreeNode>& nodes = tree.Nodes();
    for (std::size_t index = 0; index < nodes.size() && nodes[index].position <= openCount; ++index)
        if (nodes[index].position == openCount)
            return static_cast<std::int32_t>(index);
    return -1;
}

int HeldAlignment::OutermostUnorderedOpen() const
{
    const std::vector<TreeNode>& nodes = _Tree1.Nodes();
    // Nodes come in order of position, so the first hit is the outermost; position 1 gives depth
    // 0.
    for (std::size_t index = 0; index < nodes.size() && nodes[index].position <= _Fragment1.OpenCount(); ++index)
        if (_Tree1.UnorderedRuleOf(static_cast<std::int32_t>(index)) >= 0)
            return nodes[index].position - 1;
    return -1;
}

bool HeldAlignment::LastAnchor(int& count1, int& count2) const
{
    const std::int32_t open1 = InnermostOpen(_Tree1, _Fragment1.OpenCount());
    const std::int32_t open2 = InnermostOpen(_Tree2, _Fragment2.OpenCount());
    if (open1 < 0 || open2 < 0)
        return false;
    const std::vector<AlignStep> steps = ChildAligner(_Matching).Align(open1, open2);
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        if (step->equal)
        {
            // Positions count the open start tags too, so these are taken off: a child ending at
            // position 12 under 3 open elements gives 9 held records.
            count1 = _Tree1.Node(step->first).last - _Fragment1.OpenCount();
            count2 = _Tree2.Node(step->second).last - _Fragment2.OpenCount();
            return true;
        }
    return false;
}
