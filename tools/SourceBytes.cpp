/*
 * Gives report code a function that reads an operand's bytes by position, whether they come from a
 * path or an origin. A result of 0 stands for the end and for failure alike.
 */
#include "SourceBytes.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// A file opened for reading, closed with the last reader that holds it.
class OpenFile
{
public:
    explicit OpenFile(const std::string& path) : _Descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile()
    {
        if (_Descriptor >= 0)
            close(_Descriptor);
    }

    std::size_t ReadAt(std::uint64_t position, char* buffer, std::size_t capacity) const
    {
        // A failed open is not reported here; the file simply reads as empty.
        if (_Descriptor < 0)
            return 0;
        ssize_t count;
        do
            count = pread(_Descriptor, buffer, capacity, static_cast<off_t>(position));
        while (count < 0 && errno == EINTR);
        // pread takes its own offset and leaves the descriptor's alone, so calls may come in any
        // order.
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    }

private:
    int _Descriptor;
};

} // namespace

ByteReader OperandBytes(const Operand& operand)
{
    // The shared pointer lets copies of the function use one descriptor, as OpenFile itself cannot
    // be copied.
    if (operand.ReadByPath())
        return [file = std::make_shared<const OpenFile>(operand.name)](std::uint64_t position, char* buffer,
                                                                       std::size_t capacity)
        { return file->ReadAt(position, buffer, capacity); };
    return [origin = operand.origin](std::uint64_t position, char* buffer, std::size_t capacity)
    {
        std::size_t got = 0;
        std::string reason;
        return origin->ReadAt(position, buffer, capacity, got, reason) ? got : 0;
    };
}
