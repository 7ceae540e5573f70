#pragma once

#include "QELUnicodeString.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

// The parts of an element or attribute name as reported to handlers.
struct QELExpatName
{
    QELUnicodeString URI;
    QELUnicodeString LocalName;
    QELUnicodeString QName;
};

// Interns the names and texts that expat hands over during one parse, so that each
// distinct name is decoded once and every report of it shares one string buffer.
class QELExpatNameTable
{
public:
    // The separator that expat puts between URI, local name and prefix.
    static constexpr char kSeparator = '\x01';

    // A table that splits names into URI, local name and prefix when namespaces is true.
    explicit QELExpatNameTable(bool namespaces) : _Namespaces(namespaces) {}

    // The parts of an expat name: "uri\x01local\x01prefix", "uri\x01local" or "local"
    // with namespaces, the name as written without.
    const QELExpatName& Name(const char* expatName);
    // The shared string for a NUL-terminated UTF-8 text (null gives the empty string).
    const QELUnicodeString& Text(const char* utf8);

private:
    const QELExpatName& AddName(std::string_view key);

    bool _Namespaces;
    std::deque<std::string> _Keys;
    std::unordered_map<std::string_view, QELExpatName> _Names;
    std::unordered_map<std::string_view, QELUnicodeString> _Texts;
    QELUnicodeString _Empty;
};
