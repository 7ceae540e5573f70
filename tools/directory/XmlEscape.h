#pragma once

#include <string>

// Text made fit to stand in an XML document: '&', '<', '>' and carriage return (and in attributes '"',
// tab and line feed, which attribute normalisation would otherwise change) as character references;
// what XML cannot hold at all (control characters, bytes that are not UTF-8, U+FFFE, U+FFFF) as
// U+FFFD, the replacement character.
std::string EscapeXmlText(const std::string& text);
std::string EscapeXmlAttribute(const std::string& value);
