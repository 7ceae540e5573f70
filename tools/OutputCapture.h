#pragma once

#include "TemporaryFile.h"

#include <cstdio>
#include <string>

// What the captured output looked like.
struct CapturedOutput
{
    // True when nothing was printed.
    bool empty = true;
    // True when the last byte printed was a line break.
    bool endsWithLineBreak = false;
};

// Sends standard output into an unnamed file between Begin and End, so that the tool can
// look at what the library printed before passing it on unchanged.
class OutputCapture
{
public:
    OutputCapture() = default;
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;
    // Restores standard output if End was not called.
    ~OutputCapture();

    // Flushes standard output and points descriptor 1 at the capture file.
    bool Begin(std::string& problem);
    // Flushes what was printed and points descriptor 1 back where it was.
    void End();
    // Copies the captured bytes to out (nothing when out is null) and describes them.
    bool Forward(std::FILE* out, CapturedOutput& captured, std::string& problem);

private:
    TemporaryFile _File;
    int _SavedOutput = -1;
    bool _Active = false;
};
