#pragma once

#include <string>

// Standard output for a report that streams into -o's file: written to a temporary file beside it,
// renamed over it when the run ends with a report, so that a run that fails early leaves the file
// as it was. A device or a pipe is written through. The temporary file never outlives the object
// unless renamed.
class ReplacingOutput
{
public:
    ReplacingOutput() = default;
    ReplacingOutput(const ReplacingOutput&) = delete;
    ReplacingOutput& operator=(const ReplacingOutput&) = delete;
    ~ReplacingOutput();

    // Points standard output at the temporary file (or at path itself, for a device or a pipe);
    // false with problem set when it cannot.
    bool Open(const std::string& path, std::string& problem);
    // Keeps the output when the run made a report (any outcome but trouble, or trouble with
    // something written) and standard output took it all; removes it otherwise. Returns exitCode,
    // or trouble when the output could not be kept.
    int Finish(int exitCode);

private:
    void Discard();

    std::string _Given;
    std::string _Replaced;
    // Empty when nothing waits to be renamed.
    std::string _Temporary;
};
