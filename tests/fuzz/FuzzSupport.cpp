/*
 * Keeps one temporary directory and one capture file per process, both made on first use and held
 * in function statics. The capture file lives in that directory, so asking for the capture creates
 * the directory too. Begin points standard output at the file and empties it, the code under test
 * prints, and End reads the text back. The redirection stays in place afterwards. System call
 * failures on these paths end in QelFuzzFail.
 */
#include "fuzz/FuzzSupport.h"

#include "string/QELUnicodeString.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

void QelFuzzFail(const char* file, int line, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: %s\n", file, line, message.c_str());
    std::fflush(stderr);
    // abort runs no atexit handlers, so the temporary directory stays behind after a failure.
    std::abort();
}

namespace
{
void RemoveTempDir();

std::string MakeTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qelfuzz.XXXXXX";
    // mkdtemp overwrites the X characters in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        QelFuzzFail(__FILE__, __LINE__, "mkdtemp failed: " + std::string(std::strerror(errno)));
    return pattern;
}

const std::string& TempDirPath()
{
    static const std::string path = MakeTempDir();
    // Registered after path is made, so it runs before path is destroyed.
    static const bool removedAtExit = std::atexit(RemoveTempDir) == 0;
    (void)removedAtExit;
    return path;
}

void RemoveTempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(TempDirPath(), ignored);
}

// The capture file, opened for appending so that each write lands at its end,
// and a second descriptor of it for reading back.
struct CaptureFile
{
    int readFd = -1;
};

CaptureFile& Capture()
{
    static CaptureFile capture = []
    {
        CaptureFile made;
        // Text buffered before the redirection must still go to the old standard output.
        std::fflush(stdout);
        const std::string path = TempDirPath() + "/stdout";
        int writeFd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
        made.readFd = open(path.c_str(), O_RDONLY);
        if (writeFd < 0 || made.readFd < 0 || dup2(writeFd, STDOUT_FILENO) < 0)
            QelFuzzFail(__FILE__, __LINE__, "cannot redirect standard output: " + std::string(std::strerror(errno)));
        close(writeFd);
        return made;
    }();
    return capture;
}
} // namespace

const std::string& QelFuzzTempDir() { return TempDirPath(); }

void QelFuzzWriteFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts as well.
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    if (!written)
        QelFuzzFail(__FILE__, __LINE__, "cannot write " + path + ": " + std::strerror(errno));
}

void QelStdoutCapture::Begin()
{
    Capture();
    // Text still buffered would otherwise be written after the truncation and show up in the next
    // capture.
    std::fflush(stdout);
    if (ftruncate(STDOUT_FILENO, 0) != 0)
        QelFuzzFail(__FILE__, __LINE__, "cannot empty the capture: " + std::string(std::strerror(errno)));
}

std::string QelStdoutCapture::End()
{
    std::fflush(stdout);
    std::string captured;
    char chunk[4096];
    off_t offset = 0;
    for (;;)
    {
        // pread takes its own offset, so each End starts at byte 0. A 5000-byte report arrives as
        // 4096, then 904, then 0, which ends the loop.
        ssize_t got = pread(Capture().readFd, chunk, sizeof chunk, offset);
        if (got < 0)
            QelFuzzFail(__FILE__, __LINE__, "cannot read the capture: " + std::string(std::strerror(errno)));
        if (got == 0)
            break;
        captured.append(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
    return captured;
}

bool QelFuzzHoldsForbiddenUnit(const QELUnicodeString& text)
{
    const QELUCChar* units = text.ConvertToUCChar();
    const int length = text.GetLengthInChar();
    for (int i = 0; i < length; ++i)
    {
        const QELUCChar unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (unit == 0 || low)
            return true;
        if (high)
        {
            if (i + 1 == length || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return true;
            // Skips the low half, which would otherwise count as unpaired: D83D DE00 passes, DE00
            // alone does not.
            ++i;
        }
    }
    return false;
}
