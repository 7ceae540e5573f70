#pragma once

#include "Relaxations.h"
#include "rules/ComparisonRules.h"
#include "rules/RuleTracker.h"

#include <cstddef>
#include <optional>
#include <vector>

// Follows the records a window lets go, with the rules, and keeps those of the child open in the
// outermost element whose children pair regardless of order: a child pairs by its whole content or
// by its child elements, which are gone once the walk is past them. When the documents part inside
// that child the window takes them back, so that the child is held whole; when the child ends they
// go as any other. Costs the largest such child in memory.
// With a budget it keeps as well the open child of the root, up to that many records: the alignment
// pairs the root's children again from the first that differs, by their whole content, so the
// child must be held whole from its start tag to give the same pairs. Past the budget it lets the
// child go (see LetGoOfRootChild) and keeps no more of it.
class OpenChildKeeper
{
public:
    // Rules, when given, must outlive the keeper; rootChildBudget 0 keeps no child of the root.
    OpenChildKeeper(const ComparisonRules* rules, const Relaxations& relaxations, int rootChildBudget);
    // Deletes the records still kept.
    ~OpenChildKeeper();
    OpenChildKeeper(const OpenChildKeeper&) = delete;
    OpenChildKeeper& operator=(const OpenChildKeeper&) = delete;

    // True when some unordered rule pairs children by more than their attributes, which the start tags
    // held for the open elements keep anyway.
    static bool Needed(const ComparisonRules& rules);

    // Takes the next record let go, with the start tags of the elements open before it; true when it
    // keeps the record (the caller then neither deletes nor follows it).
    bool Take(void* entry, const std::vector<void*>& openStarts);
    // True once the kept child has ended: the caller follows and deletes Kept(), then Clear().
    bool ChildEnded() const noexcept { return !_Kept.empty() && _ChildDepth == 0; }
    // The records of the kept child, in order.
    std::vector<void*>& Kept() noexcept { return _Kept; }
    // Forgets the kept records, which are the caller's now.
    void Clear() noexcept;
    // The count of open elements around the kept child, or -1 when none is kept.
    int KeptDepth() const noexcept { return _Kept.empty() ? -1 : _KeepsRootChild ? 1 : _UnorderedDepth + 1; }
    // True while the kept child is the root's, kept within the budget.
    bool KeepsRootChild() const noexcept { return !_Kept.empty() && _KeepsRootChild; }
    // True once the root's child kept has more records than the budget.
    bool OverBudget() const noexcept { return KeepsRootChild() && _Kept.size() > std::size_t(_RootChildBudget); }
    // The records the root's child kept may still take to stay within the budget.
    int RoomLeft() const noexcept { return _RootChildBudget - static_cast<int>(_Kept.size()); }
    // The elements open within the kept child, itself included.
    int OpenInChild() const noexcept { return _ChildDepth; }
    // Hands over the records of the root's child kept, which the caller then follows as if they were
    // let go just now: the keeper keeps none of that child again.
    std::vector<void*> LetGoOfRootChild();

private:
    // Follows a start tag outside any kept child: the rules' verdict on it.
    void Enter(void* entry, const std::vector<void*>& openStarts);
    void Leave(const std::vector<void*>& openStarts);

    // True when a start tag at depth begins a child to keep; notes which kind it is.
    bool BeginsKeptChild(int depth) noexcept;

    // Only rules that pair children by more than their attributes are followed.
    std::optional<RuleTracker> _Tracker;
    bool _DeclarationsKept;
    int _RootChildBudget;
    bool _KeepsRootChild = false;
    // The root's child that begins next is not kept: it is the one let go.
    bool _SkipRootChild = false;
    // The count of open elements outside the outermost unordered one, or -1 while none is open.
    int _UnorderedDepth = -1;
    // The count of open elements outside an ignored one whose subtree the rules do not see, or -1.
    int _IgnoredDepth = -1;
    std::vector<void*> _Kept;
    // The elements open within the kept child, itself included.
    int _ChildDepth = 0;
};
