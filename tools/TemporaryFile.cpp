/*
 * Creates temporary files and takes their names away, at once or when the object dies. The
 * nameless variants first ask the system for a file without a name and fall back to Create
 * followed by Unlink. One object holds one descriptor, so use one creating method once: a second
 * call would overwrite it unclosed.
 */
#include "TemporaryFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

std::string TemporaryDirectory()
{
    const char* directory = std::getenv("TMPDIR");
    return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

TemporaryFile::~TemporaryFile()
{
    Unlink();
    if (_Descriptor >= 0)
        close(_Descriptor);
}

bool TemporaryFile::Create(std::string& problem)
{
    std::string pattern = TemporaryDirectory() + "/qelxmldiff.XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    // mkstemp needs a writable, null-terminated buffer, in which it replaces the six X characters.
    path.push_back('\0');
    _Descriptor = mkstemp(path.data());
    if (_Descriptor < 0)
    {
        problem = "cannot create a temporary file in " + TemporaryDirectory() + ": " + std::strerror(errno);
        return false;
    }
    _Path = path.data();
    return true;
}

bool TemporaryFile::CreateUnnamed(std::string& problem)
{
#ifdef MFD_CLOEXEC
    _Descriptor = memfd_create("qelxmldiff", MFD_CLOEXEC);
    if (_Descriptor >= 0)
        return true;
#endif
    return CreateAndUnlink(problem);
}

bool TemporaryFile::CreateUnlinked(std::string& problem)
{
#ifdef O_TMPFILE
    // O_TMPFILE takes the directory, not a file name; a failure falls through to the named route.
    _Descriptor = open(TemporaryDirectory().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (_Descriptor >= 0)
        return true;
#endif
    // Without O_TMPFILE (or a file system that lacks it) the name lives for a moment only.
    return CreateAndUnlink(problem);
}

bool TemporaryFile::CreateAndUnlink(std::string& problem)
{
    if (!Create(problem))
        return false;
    Unlink();
    return true;
}

void TemporaryFile::Unlink()
{
    if (!_Path.empty())
        unlink(_Path.c_str());
    // Cleared so that the destructor's Unlink cannot remove another file that has since taken the
    // name.
    _Path.clear();
}
