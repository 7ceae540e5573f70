/*
 * Captures output by swapping descriptor 1 itself, which also catches writes that bypass stdio.
 * Begin, End and Forward are meant to be called in that order.
 */
#include "OutputCapture.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

OutputCapture::~OutputCapture()
{
    End();
}

bool OutputCapture::Begin(std::string& problem)
{
    if (!_File.CreateUnnamed(problem))
        return false;
    // Text buffered before the capture would otherwise end up in the capture file.
    std::fflush(stdout);
    _SavedOutput = dup(STDOUT_FILENO);
    if (_SavedOutput < 0 || dup2(_File.Descriptor(), STDOUT_FILENO) < 0)
    {
        problem = std::string("cannot redirect standard output: ") + std::strerror(errno);
        if (_SavedOutput >= 0)
            close(_SavedOutput);
        _SavedOutput = -1;
        return false;
    }
    _Active = true;
    return true;
}

void OutputCapture::End()
{
    if (!_Active)
        return;
    // Must come before dup2, or the rest of the captured text would go to the real output.
    std::fflush(stdout);
    dup2(_SavedOutput, STDOUT_FILENO);
    close(_SavedOutput);
    _SavedOutput = -1;
    _Active = false;
}

bool OutputCapture::Forward(std::FILE* out, CapturedOutput& captured, std::string& problem)
{
    // Descriptor 1 shared this file's offset, so writing left it at the end.
    if (lseek(_File.Descriptor(), 0, SEEK_SET) < 0)
    {
        problem = std::string("cannot read the captured report: ") + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = read(_File.Descriptor(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            problem = std::string("cannot read the captured report: ") + std::strerror(errno);
            return false;
        }
        if (got == 0)
            return true;
        captured.empty = false;
        // Overwritten for each chunk, so the last one decides.
        captured.endsWithLineBreak = buffer[got - 1] == '\n';
        if (out != nullptr)
            std::fwrite(buffer, 1, static_cast<std::size_t>(got), out);
    }
}
