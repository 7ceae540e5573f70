#include "rules/UnorderedKey.h"

#include "string/QELUnicodeString.h"

namespace
{

// Characters that cannot stand in a name, so that a key part holding one is a mistake.
bool BreaksName(char c)
{
    return c == '@' || c == '/' || c == '[' || c == ']' || c == '=' || c == '\'' || c == '"' || c == ' ' || c == '\t' ||
           c == '\n' || c == '\r';
}

bool ParsePart(std::string_view text, UnorderedKey::Part& part, std::string& why)
{
    part.attribute = !text.empty() && text.front() == '@';
    if (part.attribute)
        text.remove_prefix(1);
    if (text.empty())
    {
        why = part.attribute ? "an attribute part needs a name after '@'" : "a part is empty";
        return false;
    }
    for (char c : text)
        if (BreaksName(c))
        {
            why = std::string("a name cannot hold '") + c + "'";
            return false;
        }
    const QELUnicodeString name(text.data(), text.size());
    part.name.assign(name.ConvertToUCChar(), static_cast<std::size_t>(name.GetLengthInChar()));
    return true;
}

} // namespace

bool UnorderedKey::Parse(std::string_view text, UnorderedKey& key, std::string& why)
{
    key.parts.clear();
    if (text.empty())
        return true;
    for (std::size_t from = 0;;)
    {
        const std::size_t plus = text.find('+', from);
        Part part;
        if (!ParsePart(text.substr(from, plus == std::string_view::npos ? plus : plus - from), part, why))
            return false;
        key.parts.push_back(std::move(part));
        if (plus == std::string_view::npos)
            return true;
        from = plus + 1;
    }
}
