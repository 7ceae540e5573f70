#pragma once

#include <string>

// A temporary file in $TMPDIR (or /tmp), closed and removed when the object dies.
class TemporaryFile
{
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // Creates the file, open for reading and writing; on failure sets problem and returns false.
    bool Create(std::string& problem);
    // Creates a file that has no name from the start, in memory where the system offers one, so
    // that no writable directory is needed; else a file from Create, unlinked at once.
    bool CreateUnnamed(std::string& problem);
    // Creates a file in $TMPDIR (or /tmp) that has no name, so that nothing is left behind however the
    // process ends; on failure sets problem and returns false.
    bool CreateUnlinked(std::string& problem);
    // Removes the name at once, keeping the open descriptor (for files nobody else opens).
    void Unlink();
    // The open descriptor, or -1.
    int Descriptor() const noexcept { return _Descriptor; }
    // The file's path; empty before Create and after Unlink.
    const std::string& Path() const noexcept { return _Path; }

private:
    // Create, with the name removed at once.
    bool CreateAndUnlink(std::string& problem);

    int _Descriptor = -1;
    std::string _Path;
};

// The directory for temporary files: $TMPDIR when set, else /tmp.
std::string TemporaryDirectory();
