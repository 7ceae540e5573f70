#pragma once

#include <string>
#include <string_view>

// Appends text made fit for the page, in element content and in quoted attribute values alike:
// '&', '<', '>', '"' and '\'' as references (so that no "]]>" or quote survives), bytes that are
// not UTF-8 as U+FFFD, and control characters other than tab as their visible pictures (U+2400 on),
// since neither HTML nor XML can show them.
void AppendHtmlEscaped(std::string& out, std::string_view text);

// AppendHtmlEscaped into a string of its own.
std::string HtmlEscaped(std::string_view text);
