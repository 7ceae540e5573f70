#pragma once

#include "alignment/DocumentTree.h"

#include <string>

// The old value a delete carries: the subtree's hash under the options, in hexadecimal, which the
// same subtree in another document gives too, however it is indented or quoted.
std::string SubtreeFingerprint(const TreeNode& node);
