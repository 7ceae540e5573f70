#pragma once

// Helpers shared by the fuzz targets: invariant checks that abort (so the
// fuzzer keeps the input), a private temporary directory, and a capture of
// standard output, through which the library's report is checked.

#include <cstddef>
#include <cstdint>
#include <string>

// Prints where and why an invariant broke, then aborts.
[[noreturn]] void QelFuzzFail(const char* file, int line, const std::string& message);

// Aborts with message when condition does not hold.
#define QEL_FUZZ_CHECK(condition, message)                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            QelFuzzFail(__FILE__, __LINE__, std::string("check failed: " #condition ": ") + (message));                \
    } while (false)

// A directory of this process's own, removed when the process exits normally.
const std::string& QelFuzzTempDir();

// Writes bytes to the file at path, replacing it; aborts when that fails.
void QelFuzzWriteFile(const std::string& path, const std::string& bytes);

// Captures everything the process writes to standard output between Begin and End.
// Standard output is redirected into a file of the temporary directory on first use,
// so a fuzzing run is not flooded with reports.
class QelStdoutCapture
{
public:
    // Empties the capture.
    static void Begin();
    // Everything written since Begin.
    static std::string End();
};

class QELUnicodeString;

// True when text holds a code unit that no XML document can hold: NUL, or a
// surrogate that is not part of a pair.
bool QelFuzzHoldsForbiddenUnit(const QELUnicodeString& text);

// The bytes as one string.
inline std::string QelFuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}
