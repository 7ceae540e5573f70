/*
 * Receives records one at a time through Take and either holds them as part of a single kept child
 * or uses them to keep the rule tracker and the depths current. While a child is kept, each entry
 * joins it, and its start and end tags move _ChildDepth until it is back to zero. The caller must
 * then empty the keeper before the next Take, or later records would join the finished child.
 */
#include "stream/OpenChildKeeper.h"

#include "events/SAXStartElementEvent.h"
#include "handler/SAX2Handler.h"
#include "stream/StreamedElement.h"

OpenChildKeeper::OpenChildKeeper(const ComparisonRules* rules, const Relaxations& relaxations, int rootChildBudget)
    : _DeclarationsKept(!relaxations.ignoreNsAttributes), _RootChildBudget(rootChildBudget)
{
    if (rules != nullptr && Needed(*rules))
        _Tracker.emplace(*rules);
}

OpenChildKeeper::~OpenChildKeeper() { SAX2Handler::DeleteRecords(_Kept.data(), static_cast<int>(_Kept.size())); }

bool OpenChildKeeper::Needed(const ComparisonRules& rules)
{
    for (const ComparisonRules::Unordered& rule : rules.UnorderedRules())
    {
        // A rule without a key pairs children by their whole content, so attributes alone can't be
        // enough.
        if (rule.key.Empty())
            return true;
        for (const UnorderedKey::Part& part : rule.key.Parts())
            if (!part.IsAttribute())
                return true;
    }
    return false;
}

bool OpenChildKeeper::Take(void* entry, const std::vector<void*>& openStarts)
{
    const SAXEventType type = static_cast<const SAXEvent*>(entry)->GetType();
    const int depth = static_cast<int>(openStarts.size());
    if (!_Kept.empty())
    {
        _Kept.push_back(entry);
        _ChildDepth += type == SAXStartElementEventType ? 1 : type == SAXEndElementEventType ? -1 : 0;
        return true;
    }
    if (type == SAXStartElementEventType && BeginsKeptChild(depth))
    {
        _Kept.push_back(entry);
        _ChildDepth = 1;
        return true;
    }
    if (type == SAXStartElementEventType)
        Enter(entry, openStarts);
    else if (type == SAXEndElementEventType)
        Leave(openStarts);
    return false;
}

bool OpenChildKeeper::BeginsKeptChild(int depth) noexcept
{
    // A child of an unordered root is kept whole, whatever the budget.
    _KeepsRootChild = false;
    // An unordered element with 2 elements around it has _UnorderedDepth 2, and its children's
    // start tags arrive with 3 open.
    if (_UnorderedDepth >= 0 && depth == _UnorderedDepth + 1)
        return true;
    if (depth != 1 || _RootChildBudget <= 0)
        return false;
    // Used up by the start tag of the child let go, when the caller replays it; the next child of
    // the root can be kept again.
    if (_SkipRootChild)
    {
        _SkipRootChild = false;
        return false;
    }
    _KeepsRootChild = true;
    return true;
}

std::vector<void*> OpenChildKeeper::LetGoOfRootChild()
{
    std::vector<void*> kept = std::move(_Kept);
    Clear();
    _SkipRootChild = true;
    return kept;
}

void OpenChildKeeper::Enter(void* entry, const std::vector<void*>& openStarts)
{
    if (!_Tracker || _IgnoredDepth >= 0)
        return;
    const int depth = static_cast<int>(openStarts.size());
    const StreamedElement element(*static_cast<const SAXStartElementEvent*>(entry), openStarts, _DeclarationsKept);
    const RuleTracker::ElementRules verdict = _Tracker->Enter(element);
    if (verdict.ignored)
    {
        // Undone at once, because Leave returns early for an ignored element's end tag and never
        // reaches the tracker. Tags inside it skip the tracker both ways, which keeps its calls
        // balanced.
        _Tracker->Leave();
        _IgnoredDepth = depth;
    }
    else if (verdict.unordered >= 0 && _UnorderedDepth < 0)
        _UnorderedDepth = depth;
}

void OpenChildKeeper::Leave(const std::vector<void*>& openStarts)
{
    // The element that ends is the innermost open one, at openStarts.size() - 1.
    const int depth = static_cast<int>(openStarts.size()) - 1;
    if (!_Tracker)
        return;
    if (_IgnoredDepth >= 0)
    {
        if (depth == _IgnoredDepth)
            _IgnoredDepth = -1;
        return;
    }
    _Tracker->Leave();
    if (depth == _UnorderedDepth)
        _UnorderedDepth = -1;
}

void OpenChildKeeper::Clear() noexcept
{
    _Kept.clear();
    _ChildDepth = 0;
    _KeepsRootChild = false;
}
