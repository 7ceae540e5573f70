/*
 * Keeps a stack of pattern states in one flat vector, a block per open element, while a document
 * is walked. Enter pushes a block computed from the one below it and reports the rules that select
 * the element; Leave pops it. Calls must nest as the elements do, and the rules must not gain or
 * lose patterns while elements are open, since the block size is counted afresh from them.
 */
#include "rules/RuleTracker.h"

std::size_t RuleTracker::PatternCount() const noexcept
{
    return _Rules.IgnoredElements().size() + _Rules.IgnoredAttributes().size() + _Rules.UnorderedRules().size();
}

RuleTracker::ElementRules RuleTracker::Enter(const PatternElement& element)
{
    const std::size_t count = PatternCount();
    const bool isRoot = _Depth == 0;
    // An index rather than a pointer, because the resize may move the states. With 2 patterns and
    // 2 open elements, the parent's block starts at 2 and the new one at 4.
    const std::size_t parent = isRoot ? 0 : _States.size() - count;
    _States.resize(_States.size() + count);
    PatternState* const states = _States.data() + _States.size() - count;
    const PatternState none;
    std::size_t index = 0;
    auto enter = [&](const Pattern& pattern)
    {
        states[index] = pattern.Enter(isRoot ? none : _States[parent + index], element, isRoot);
        ++index;
    };
    ElementRules rules;
    for (const Pattern& pattern : _Rules.IgnoredElements())
    {
        // Entered even when the element is already ignored, so that each pattern keeps its place
        // in the block and its state for the levels below.
        enter(pattern);
        rules.ignored = rules.ignored || pattern.MatchesElement(states[index - 1]);
    }
    for (const Pattern& pattern : _Rules.IgnoredAttributes())
        enter(pattern);
    for (std::size_t rule = 0; rule < _Rules.UnorderedRules().size(); ++rule)
    {
        const Pattern& pattern = _Rules.UnorderedRules()[rule].pattern;
        enter(pattern);
        // The first matching rule wins, so the order of the unordered rules matters.
        if (rules.unordered < 0 && pattern.MatchesElement(states[index - 1]))
            rules.unordered = static_cast<std::int32_t>(rule);
    }
    ++_Depth;
    return rules;
}

void RuleTracker::Leave() noexcept
{
    if (_Depth == 0)
        return;
    --_Depth;
    _States.resize(_States.size() - PatternCount());
}

bool RuleTracker::AttributeIgnored(const PatternName& name) const
{
    if (_Depth == 0)
        return false;
    // Attribute patterns follow the element patterns in a block: with 2 of the latter, the first
    // attribute pattern is at 2.
    const std::size_t first = _Rules.IgnoredElements().size();
    for (std::size_t index = 0; index < _Rules.IgnoredAttributes().size(); ++index)
        if (_Rules.IgnoredAttributes()[index].MatchesAttribute(Top(first + index), name))
            return true;
    return false;
}
