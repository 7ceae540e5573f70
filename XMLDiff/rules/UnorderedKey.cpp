#include "rules/UnorderedKey.h"

bool UnorderedKey::Parse(std::string_view written, UnorderedKey& key, std::string& why)
{
    key = UnorderedKey();
    if (written.empty())
        return true;
    const std::string_view name = written.front() == '@' ? written.substr(1) : written;
    if (name.empty())
    {
        why = "the key after '@' is empty";
        return false;
    }
    std::size_t at = 0;
    std::string ignored;
    if (!NameTest::Read(name, at, true, key._Attribute, ignored) || at != name.size() ||
        key._Attribute.What() == NameTest::Kind::Anything)
    {
        why = "'" + std::string(name) + "' is not an attribute name";
        return false;
    }
    key._Set = true;
    return true;
}

bool UnorderedKey::Bind(const NamespaceBindings& bindings, std::string& error)
{
    return !_Set || _Attribute.Bind(bindings, error);
}

bool UnorderedKey::SelectsAttribute(const PatternName& name) const noexcept
{
    if (!_Set || (IsNamespaceDeclarationName(name.qualified) && _Attribute.What() != NameTest::Kind::Written))
        return false;
    return _Attribute.Matches(name);
}
