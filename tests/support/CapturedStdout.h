#pragma once

#include <cstdio>
#include <string>

// Sends standard output, of the stdio streams and of the descriptor alike, into a temporary file
// while alive; Text() ends the capture and gives what was printed.
class CapturedStdout
{
public:
    CapturedStdout();
    ~CapturedStdout();
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

    // Ends the capture and gives what was printed.
    std::string Text();

private:
    void Restore();

    std::FILE* _File = nullptr;
    int _Saved = -1;
};
