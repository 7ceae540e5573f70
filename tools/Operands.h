#pragma once

#include "ByteOrigin.h"
#include "StreamSpool.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// One operand: the name the tool shows, and where its bytes come from.
struct Operand
{
    // The operand as given ("-" for standard input); the path to open when origin is null.
    std::string name;
    // The bytes of a stream, which the tool keeps; null for a file, opened by its path.
    std::shared_ptr<ByteOrigin> origin;

    // True when the document is a file, opened by its path (whatever bytes the name holds).
    bool ReadByPath() const noexcept { return origin == nullptr; }
};

// The operands of one run, each a document for the comparison (qelxml::Document is made of it
// for each parse). An operand "-", a named pipe, a device or a socket is a stream: it is read
// only as far as a parse asks, through a spool that keeps what was read in an unnamed temporary file, so
// that the same stream given twice, or read again to explain a failure, reads the same bytes. Standard
// input that is a regular file is read in place instead, from where it stands. Operands naming the same
// stream share one origin.
class OperandSet
{
public:
    OperandSet() = default;
    OperandSet(const OperandSet&) = delete;
    OperandSet& operator=(const OperandSet&) = delete;

    // Makes one Operand per operand given; on failure sets problem (a message line without the program name).
    bool Prepare(const std::vector<std::string>& operands, std::string& problem);
    // The operands, in the order given.
    const std::vector<Operand>& Operands() const noexcept { return _Operands; }

private:
    // What tells two streams apart: standard input, or the file system's device and inode numbers.
    struct StreamKey
    {
        bool standardInput = false;
        bool known = false;
        dev_t device = 0;
        ino_t inode = 0;

        bool operator==(const StreamKey& other) const noexcept;
    };

    bool AttachStream(Operand& document, const StreamKey& key, std::string& problem);
    // The origin of a stream operand: a spool, or standard input's file read in place.
    static bool OpenSpool(const Operand& document, std::shared_ptr<ByteOrigin>& origin, std::string& problem);

    std::vector<std::pair<StreamKey, std::shared_ptr<ByteOrigin>>> _Spools;
    std::vector<Operand> _Operands;
};
