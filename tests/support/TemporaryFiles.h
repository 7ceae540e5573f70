#pragma once

#include <set>
#include <string>

// A file holding the given bytes under the test's temporary directory, removed when the object
// dies. The process id and the name keep tests that run side by side apart.
class TemporaryFile
{
public:
    TemporaryFile(const std::string& name, const std::string& bytes);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return _Path; }

private:
    std::string _Path;
};

// A new directory of its own under /tmp, removed with everything in it when the object dies,
// whatever permissions a test left on it.
class ScratchDirectory
{
public:
    // The directory is /tmp/PREFIX.XXXXXX; Path() is empty when it could not be made.
    explicit ScratchDirectory(const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Path() const { return _Path; }
    // The path of name inside the directory.
    std::string PathOf(const std::string& name) const { return _Path + "/" + name; }
    // Writes content to the file name inside the directory, replacing it; false when that fails.
    bool Write(const std::string& name, const std::string& content) const;
    // The names in the directory, without "." and "..".
    std::set<std::string> Entries() const;

private:
    std::string _Path;
};
