#pragma once

#include <optional>
#include <string>
#include <vector>

// The operands git gives an external diff (GIT_EXTERNAL_DIFF, diff.DRIVER.command):
//   PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE [NEW-PATH RENAME-INFO]
// A side that does not exist (a new or a deleted file) is /dev/null.
struct GitDiffOperands
{
    // The paths in the repository, the same unless the file was renamed.
    std::string oldPath;
    std::string newPath;
    // The files holding the two versions.
    std::string oldFile;
    std::string newFile;

    bool OldMissing() const noexcept { return oldFile == kMissing; }
    bool NewMissing() const noexcept { return newFile == kMissing; }
    // The names the report gives the two versions, as git's own diff does.
    std::string OldName() const { return "a/" + oldPath; }
    std::string NewName() const { return "b/" + newPath; }

    static constexpr const char* kMissing = "/dev/null";
};

// The git operands, when operands has their shape: seven (nine for a rename), with an object name
// (hex digits, or "." for a missing side) and a file mode (octal digits, or ".") after each file.
std::optional<GitDiffOperands> RecognizeGitDiffOperands(const std::vector<std::string>& operands);
