#pragma once

#include <string>
#include <utility>

// A golden file's bytes on disk: read whole, and replaced whole through a temporary file beside it
// and a rename, keeping the file's permissions. Failures come back as the system's reason.
class GoldenFile
{
public:
    explicit GoldenFile(std::string path) : _Path(std::move(path)) {}

    // False when the file does not exist (any other failure to read is an error).
    bool Exists() const;
    // Reads the whole file; false with the reason.
    bool Read(std::string& bytes, std::string& problem) const;
    // Replaces the file with bytes; false with the reason, the file then as it was.
    bool Replace(const std::string& bytes, std::string& problem) const;

private:
    std::string _Path;
};
