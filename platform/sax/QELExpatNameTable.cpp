#include "QELExpatNameTable.h"

#include <cstring>

const QELExpatName& QELExpatNameTable::Name(const char* expatName)
{
    std::string_view key(expatName);
    auto found = _Names.find(key);
    if (found != _Names.end())
        return found->second;
    return AddName(key);
}

const QELExpatName& QELExpatNameTable::AddName(std::string_view key)
{
    const std::string& stored = _Keys.emplace_back(key);
    QELExpatName name;
    std::size_t first = _Namespaces ? stored.find(kSeparator) : std::string::npos;
    if (first == std::string::npos)
    {
        name.QName = QELUnicodeString(stored.data(), stored.size());
        if (_Namespaces)
            name.LocalName = name.QName;
    }
    else
    {
        std::size_t second = stored.find(kSeparator, first + 1);
        std::string_view uri(stored.data(), first);
        std::string_view local = std::string_view(stored).substr(first + 1, second == std::string::npos
                                                                               ? std::string::npos
                                                                               : second - first - 1);
        name.URI = Text(std::string(uri).c_str());
        name.LocalName = QELUnicodeString(local.data(), local.size());
        if (second == std::string::npos)
            name.QName = name.LocalName;
        else
        {
            std::string_view prefix = std::string_view(stored).substr(second + 1);
            std::string qName;
            qName.reserve(prefix.size() + 1 + local.size());
            qName.append(prefix).append(1, ':').append(local);
            name.QName = QELUnicodeString(qName.data(), qName.size());
        }
    }
    return _Names.emplace(std::string_view(stored), std::move(name)).first->second;
}

const QELUnicodeString& QELExpatNameTable::Text(const char* utf8)
{
    if (utf8 == nullptr || *utf8 == '\0')
        return _Empty;
    std::string_view key(utf8);
    auto found = _Texts.find(key);
    if (found != _Texts.end())
        return found->second;
    const std::string& stored = _Keys.emplace_back(key);
    return _Texts.emplace(std::string_view(stored), QELUnicodeString(stored.data(), stored.size())).first->second;
}
