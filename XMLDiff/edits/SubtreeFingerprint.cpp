/*
 * Writes a node's hash as sixteen hexadecimal digits, padded with zeros.
 */
#include "edits/SubtreeFingerprint.h"

#include <cinttypes>
#include <cstdio>

std::string SubtreeFingerprint(const TreeNode& node)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, node.hash);
    return text;
}
