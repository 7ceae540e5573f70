#pragma once

#include "rules/NameTest.h"

#include <string>
#include <string_view>

class NamespaceBindings;

// What pairs the children of an unordered element when their order does not count: the value of
// one attribute of theirs. No key pairs them by equal content.
class UnorderedKey
{
public:
    // Reads a key as written after PATTERN=: '@' and a name test (p:id, {uri}id, *:id), or the
    // name test alone; empty text is no key. False with why set when the text is no key.
    static bool Parse(std::string_view written, UnorderedKey& key, std::string& why);

    bool Empty() const noexcept { return !_Set; }
    // As Pattern::Bind.
    bool Bind(const NamespaceBindings& bindings, std::string& error);
    // True when the attribute name is the key.
    bool SelectsAttribute(const PatternName& name) const noexcept;

private:
    bool _Set = false;
    NameTest _Attribute;
};
