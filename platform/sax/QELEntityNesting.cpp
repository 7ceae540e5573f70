/*
 * Keeps a graph of which entity refers to which and the longest chain below each, updated at every
 * declaration. Declaring an entity scans its text for references, links it to their entries, takes
 * its depth from theirs, then pushes any increase up to the entities that already refer to it.
 * References may come before declarations, so a name gets an entry when first seen.
 */
#include "sax/QELEntityNesting.h"

#include <algorithm>
#include <utility>

namespace
{

bool IsNameEnd(char character)
{
    return character == ';' || character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
           character == '&' || character == '%' || character == '<' || character == '"' || character == '\'';
}

} // namespace

QELEntityNesting::Verdict QELEntityNesting::Declare(bool parameter, const char* name, const char* text,
                                                    std::size_t length)
{
    const std::size_t index = IndexOf(parameter ? std::string("%") + name : std::string(name));
    if (_Entities[index].Depth != 0)
        return Verdict::Accepted;
    int depth = 1;
    for (std::string& key : References(parameter, text, length))
    {
        // Entities are held by index because IndexOf may grow the vector, which would invalidate a
        // reference to an element.
        const std::size_t referred = IndexOf(std::move(key));
        if (referred == index)
            return Verdict::Recursive;
        _Entities[referred].ReferredBy.push_back(index);
        // An undeclared entity still has depth 0 and so adds nothing yet; Deepen makes up for it
        // once it is declared.
        depth = std::max(depth, _Entities[referred].Depth + 1);
    }
    _Entities[index].Depth = depth;
    if (depth > kMostNested)
        return Verdict::TooDeep;
    return Deepen(index);
}

void QELEntityNesting::Clear() noexcept
{
    _Indexes.clear();
    _Entities.clear();
}

std::size_t QELEntityNesting::IndexOf(std::string key)
{
    const auto found = _Indexes.try_emplace(std::move(key), _Entities.size());
    if (found.second)
        _Entities.emplace_back();
    return found.first->second;
}

std::vector<std::string> QELEntityNesting::References(bool parameter, const char* text, std::size_t length)
{
    // expat hands over the replacement text with character references already replaced, so
    // every '&' here starts an entity reference when the text is used.
    std::vector<std::string> keys;
    for (std::size_t at = 0; at < length; ++at)
    {
        const char mark = text[at];
        if (mark != '&' && !(parameter && mark == '%'))
            continue;
        std::size_t end = at + 1;
        while (end < length && !IsNameEnd(text[end]))
            ++end;
        if (end < length && text[end] == ';' && end > at + 1 && text[at + 1] != '#')
            keys.push_back((mark == '%' ? std::string("%") : std::string()) + std::string(text + at + 1, end - at - 1));
        // Resumes on the character that ended the name, since it may start a reference itself:
        // "&a&b;" yields only the key "b".
        at = end - 1;
    }
    return keys;
}

// With a referring to b and b to c, declared in that order, declaring c at depth 1 raises b to 2
// and then a to 3.
QELEntityNesting::Verdict QELEntityNesting::Deepen(std::size_t index)
{
    // Depths only grow, and never past kMostNested, so each entity is deepened a bounded number
    // of times: the work stays linear in the references however the declarations are ordered.
    std::vector<std::size_t> deepened{index};
    while (!deepened.empty())
    {
        const std::size_t current = deepened.back();
        deepened.pop_back();
        const int depth = _Entities[current].Depth + 1;
        for (const std::size_t referring : _Entities[current].ReferredBy)
        {
            // Coming back to the starting entity closes a cycle; without this test the depths
            // would climb until the verdict was TooDeep.
            if (referring == index)
                return Verdict::Recursive;
            Entity& entity = _Entities[referring];
            // An entity already deep enough through another reference, or listed twice, needs no
            // second visit.
            if (entity.Depth == 0 || entity.Depth >= depth)
                continue;
            entity.Depth = depth;
            if (depth > kMostNested)
                return Verdict::TooDeep;
            deepened.push_back(referring);
        }
    }
    return Verdict::Accepted;
}
