/*
 * Splits a written key into parts, each a name test marked as attribute or child element, and
 * tells whether a name belongs to a part. Binding applies to the parts' names as it does to those
 * of patterns.
 */
#include "rules/UnorderedKey.h"

bool UnorderedKey::ParsePart(std::string_view written, Part& part, std::string& why)
{
    part._Attribute = !written.empty() && written.front() == '@';
    const std::string_view name = part._Attribute ? written.substr(1) : written;
    if (name.empty())
    {
        why = part._Attribute ? "the key after '@' is empty" : "a part of the key is empty";
        return false;
    }
    std::size_t at = 0;
    std::string ignored;
    // The name must use up the whole part, so 'id/x' is refused, as is a bare '*', which would
    // identify nothing in particular. The message names the part instead of the reader's reason.
    if (!NameTest::Read(name, at, true, part._Name, ignored) || at != name.size() ||
        part._Name.What() == NameTest::Kind::Anything)
    {
        why = "'" + std::string(name) + "' is not " + (part._Attribute ? "an attribute name" : "an element name");
        return false;
    }
    return true;
}

bool UnorderedKey::Parse(std::string_view written, UnorderedKey& key, std::string& why)
{
    key = UnorderedKey();
    if (written.empty())
        return true;
    for (std::size_t from = 0;;)
    {
        // For '@id+artifactId', plus is 3: the first part is '@id' and the next starts at 4. A
        // trailing '+' leaves an empty part, which fails.
        const std::size_t plus = written.find('+', from);
        Part part;
        if (!ParsePart(written.substr(from, plus == std::string_view::npos ? plus : plus - from), part, why))
        {
            // Drops the parts read so far, so that a failed parse leaves an empty key, not a
            // shorter one.
            key = UnorderedKey();
            return false;
        }
        key._Parts.push_back(std::move(part));
        if (plus == std::string_view::npos)
            return true;
        from = plus + 1;
    }
}

bool UnorderedKey::Bind(const NamespaceBindings& bindings, std::string& error)
{
    for (Part& part : _Parts)
        if (!part._Name.Bind(bindings, error))
            return false;
    return true;
}

bool UnorderedKey::Part::Selects(const PatternName& name) const noexcept
{
    // Namespace declarations are no attributes: only a key that names one as written selects it.
    if (_Attribute && IsNamespaceDeclarationName(name.qualified) && _Name.What() != NameTest::Kind::Written)
        return false;
    return _Name.Matches(name);
}
