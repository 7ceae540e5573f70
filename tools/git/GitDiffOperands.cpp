/*
 * Tells git's external diff operands from other operands by their count and the form of the object
 * names and modes.
 */
#include "git/GitDiffOperands.h"

#include <cstddef>

namespace
{

bool AllOf(const std::string& text, const char* characters)
{
    // An empty text is refused explicitly, since find_first_not_of finds nothing wrong in it.
    return !text.empty() && text.find_first_not_of(characters) == std::string::npos;
}

// An abbreviated or full object name, or "." for a side git has no object for.
bool IsObjectName(const std::string& text)
{
    return text == "." || (text.size() >= 7 && text.size() <= 64 && AllOf(text, "0123456789abcdef"));
}

bool IsFileMode(const std::string& text) { return text == "." || (text.size() == 6 && AllOf(text, "01234567")); }

} // namespace

std::optional<GitDiffOperands> RecognizeGitDiffOperands(const std::vector<std::string>& operands)
{
    if (operands.size() != 7 && operands.size() != 9)
        return std::nullopt;
    if (!IsObjectName(operands[2]) || !IsFileMode(operands[3]) || !IsObjectName(operands[5]) ||
        !IsFileMode(operands[6]))
        return std::nullopt;
    GitDiffOperands git;
    git.oldPath = operands[0];
    // Only the nine-operand form carries a second path; with seven, both versions share
    // operands[0].
    git.newPath = operands.size() == 9 ? operands[7] : operands[0];
    git.oldFile = operands[1];
    git.newFile = operands[4];
    return git;
}
