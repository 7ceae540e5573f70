#pragma once

#include "placeholders/MatchedPlaceholder.h"
#include "placeholders/TextJoins.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The actual document's bytes with each placeholder of the golden document that it matched written
// back as the golden document writes it: a text, an attribute's quoted value, an element's content.
// Both documents must have been read as well-formed. Placeholders are kept only when both are UTF-8
// (or ASCII); otherwise, or where a place cannot be found, the actual bytes stand as they are.
// A text ends where the comparison ends it (joins). With escapeLiterals, outside the placeholders
// kept, each literal "${qel." of actual's texts and attribute values is written "$${qel."
// (LiteralEscapes), in UTF-16 too; UTF-32 is written as it came.
std::string RewriteKeepingPlaceholders(std::string_view golden, std::string_view actual,
                                       const std::vector<MatchedPlaceholder>& matched, TextJoins joins,
                                       bool escapeLiterals);
