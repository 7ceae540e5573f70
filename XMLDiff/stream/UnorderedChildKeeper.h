#pragma once

#include "Relaxations.h"
#include "rules/ComparisonRules.h"
#include "rules/RuleTracker.h"

#include <vector>

// Follows the records a window lets go, with the rules, and keeps those of the child open in the
// outermost element whose children pair regardless of order: a child pairs by its whole content or
// by its child elements, which are gone once the walk is past them. When the documents part inside
// that child the window takes them back, so that the child is held whole; when the child ends they
// go as any other. Costs the largest such child in memory.
class UnorderedChildKeeper
{
public:
    // Rules must outlive the keeper.
    UnorderedChildKeeper(const ComparisonRules& rules, const Relaxations& relaxations) noexcept
        : _Tracker(rules), _DeclarationsKept(!relaxations.ignoreNsAttributes)
    {
    }
    // Deletes the records still kept.
    ~UnorderedChildKeeper();
    UnorderedChildKeeper(const UnorderedChildKeeper&) = delete;
    UnorderedChildKeeper& operator=(const UnorderedChildKeeper&) = delete;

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
    int KeptDepth() const noexcept { return _Kept.empty() ? -1 : _UnorderedDepth + 1; }

private:
    // Follows a start tag outside any kept child: the rules' verdict on it.
    void Enter(void* entry, const std::vector<void*>& openStarts);
    void Leave(const std::vector<void*>& openStarts);

    RuleTracker _Tracker;
    bool _DeclarationsKept;
    // The count of open elements outside the outermost unordered one, or -1 while none is open.
    int _UnorderedDepth = -1;
    // The count of open elements outside an ignored one whose subtree the rules do not see, or -1.
    int _IgnoredDepth = -1;
    std::vector<void*> _Kept;
    // The elements open within the kept child, itself included.
    int _ChildDepth = 0;
};
