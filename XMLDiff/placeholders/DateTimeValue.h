#pragma once

#include <string_view>

// True when text (white space around it allowed) is an xsd:dateTime: [-]YYYY-MM-DDThh:mm:ss, an
// optional fraction of a second, and an optional zone (Z or +hh:mm / -hh:mm), every field in range
// (the day within its month, 24:00:00 for the end of a day).
bool IsDateTime(std::u16string_view text);
