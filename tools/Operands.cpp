/*
 * Turns operand strings into Operand values, deciding for each whether its bytes come by path or
 * from a shared origin. Prepare examines the mode and builds a key; AttachStream looks that key up
 * among the origins already made and calls OpenSpool only for a new one. A path that is a regular
 * file, or that stat cannot examine, keeps a null origin, which leaves any failure to whoever
 * opens it.
 */
#include "Operands.h"

#include "FileRegion.h"
#include "ShownName.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool IsStreamMode(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISSOCK(mode); }

} // namespace

bool OperandSet::StreamKey::operator==(const StreamKey& other) const noexcept
{
    // Device and inode decide when both are known, so "-" and a path that reaches the same pipe
    // match. If either is unknown, only two uses of standard input do.
    if (known && other.known)
        return device == other.device && inode == other.inode;
    return standardInput && other.standardInput;
}

bool OperandSet::Prepare(const std::vector<std::string>& operands, std::string& problem)
{
    _Operands.clear();
    for (const std::string& operand : operands)
    {
        Operand document;
        document.name = operand;
        struct stat status;
        StreamKey key;
        if (operand == "-")
        {
            key.standardInput = true;
            key.known = fstat(STDIN_FILENO, &status) == 0;
        }
        else
            key.known = stat(operand.c_str(), &status) == 0 && IsStreamMode(status.st_mode);
        if (key.known)
        {
            key.device = status.st_dev;
            key.inode = status.st_ino;
        }
        if (key.standardInput || key.known)
        {
            if (!AttachStream(document, key, problem))
                return false;
        }
        _Operands.push_back(document);
    }
    return true;
}

bool OperandSet::AttachStream(Operand& document, const StreamKey& key, std::string& problem)
{
    for (const auto& known : _Spools)
        if (known.first == key)
        {
            document.origin = known.second;
            return true;
        }
    std::shared_ptr<ByteOrigin> origin;
    if (!OpenSpool(document, origin, problem))
        return false;
    // Stored only once OpenSpool has succeeded, so a later operand with the same key takes this
    // origin instead of opening the stream again.
    _Spools.emplace_back(key, origin);
    document.origin = origin;
    return true;
}

bool OperandSet::OpenSpool(const Operand& document, std::shared_ptr<ByteOrigin>& origin, std::string& problem)
{
    if (document.name == "-")
    {
        // A regular file is read in place, from where standard input stands.
        struct stat status;
        const off_t start = lseek(STDIN_FILENO, 0, SEEK_CUR);
        // The start is kept because standard input may already be partly consumed: at offset 100
        // the region begins at byte 100. On a pipe lseek gives -1 and the spool below is used.
        if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) && start >= 0)
        {
            origin = std::make_shared<FileRegion>(STDIN_FILENO, static_cast<std::uint64_t>(start));
            return true;
        }
    }
    std::shared_ptr<StreamSpool> spool;
    if (document.name == "-")
        spool = std::make_shared<StreamSpool>(STDIN_FILENO, false);
    else
    {
        // Blocks on a named pipe until a writer opens it, as reading it would.
        const int descriptor = open(document.name.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
        {
            // The failure is told when a parse starts, with the other document's problems.
            origin = std::make_shared<StreamSpool>(errno);
            // Success on purpose: the spool carries errno, and no kept file is needed for a stream
            // that never opened.
            return true;
        }
        spool = std::make_shared<StreamSpool>(descriptor, true);
    }
    origin = spool;
    std::string reason;
    if (spool->CreateKeptFile(reason))
        return true;
    problem = ShownName(document.name) + ": " + reason;
    return false;
}
