/*
 * Points the stdout descriptor at a temporary file and later back, flushing stdio before each
 * switch so that buffered output lands on the side where it was printed.
 */
#include "support/CapturedStdout.h"

#include <unistd.h>

CapturedStdout::CapturedStdout()
{
    std::fflush(stdout);
    _File = std::tmpfile();
    _Saved = dup(STDOUT_FILENO);
    if (_File != nullptr && _Saved >= 0)
        dup2(fileno(_File), STDOUT_FILENO);
}

CapturedStdout::~CapturedStdout()
{
    Restore();
    if (_File != nullptr)
        std::fclose(_File);
}

std::string CapturedStdout::Text()
{
    Restore();
    std::string text;
    if (_File == nullptr)
        return text;
    std::rewind(_File);
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, _File)) > 0;)
        text.append(chunk, got);
    return text;
}

void CapturedStdout::Restore()
{
    std::fflush(stdout);
    if (_Saved >= 0)
    {
        dup2(_Saved, STDOUT_FILENO);
        close(_Saved);
        // Marks the descriptor as given back, so a Restore from the destructor after Text() only
        // flushes.
        _Saved = -1;
    }
}
