/*
 * Gives each operand a path that can be opened more than once. Prepare keeps ordinary names as
 * they are and has standard input and other streams copied whole into temporary files, whose paths
 * replace the operands. Each copy is also registered for the signal handler, so that an
 * interrupted run removes it; in a normal run the destructor does.
 */
#include "Documents.h"

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The copies to remove if a signal ends the process (at most one per operand); each is written
// before the handlers are set.
char gPathsToRemove[2][4096];
// Raised after the path is fully stored, so the handler does not see a half-written entry.
volatile std::sig_atomic_t gPathCount = 0;

// Restores the default action and raises the signal again, so the parent process sees a death by
// that signal rather than a normal exit.
extern "C" void RemoveCopyAndDie(int signalNumber)
{
    for (int i = 0; i < gPathCount; ++i)
        unlink(gPathsToRemove[i]);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void RemoveOnSignals(const std::string& path)
{
    if (path.size() >= sizeof gPathsToRemove[0] || gPathCount >= 2)
        return;
    std::memcpy(gPathsToRemove[gPathCount], path.c_str(), path.size() + 1);
    gPathCount = gPathCount + 1;
    for (int signalNumber : {SIGHUP, SIGINT, SIGTERM})
        std::signal(signalNumber, RemoveCopyAndDie);
}

// True for an operand that streams (a named pipe, a character device, a socket): it can be read once only.
bool IsStream(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISSOCK(status.st_mode));
}

void KeepOnSignals()
{
    for (int signalNumber : {SIGHUP, SIGINT, SIGTERM})
        std::signal(signalNumber, SIG_DFL);
}

} // namespace

// The copies go before the default actions return, so a signal in between still finds the handler
// set.
DocumentSet::~DocumentSet()
{
    if (_StandardInput.Path().empty() && _StreamCopies.empty())
        return;
    _StandardInput.Unlink();
    for (auto& copy : _StreamCopies)
        copy->Unlink();
    KeepOnSignals();
}

bool DocumentSet::Prepare(const std::vector<std::string>& operands, std::string& problem)
{
    _Documents.clear();
    for (const std::string& operand : operands)
    {
        Document document;
        document.name = operand;
        document.path = operand;
        if (operand == "-")
        {
            // A path already set means standard input was copied earlier: a second "-" shares that
            // copy, as the stream has nothing left to give.
            if (_StandardInput.Path().empty() && !CopyStandardInput(problem))
                return false;
            document.path = _StandardInput.Path();
            document.spooled = true;
        }
        else if (IsStream(operand) && !CopyStream(document, problem))
            return false;
        _Documents.push_back(document);
    }
    return true;
}

bool DocumentSet::CopyStandardInput(std::string& problem)
{
    if (!_StandardInput.Create(problem))
        return false;
    // Registered before the copying, which may wait long for input and be interrupted.
    RemoveOnSignals(_StandardInput.Path());
    bool readFailed = false;
    std::string reason;
    if (CopyDescriptor(STDIN_FILENO, _StandardInput.Descriptor(), readFailed, reason))
        return true;
    problem = readFailed ? "-: " + reason : "cannot copy standard input to " + _StandardInput.Path() + ": " + reason;
    return false;
}

bool DocumentSet::CopyStream(Document& document, std::string& problem)
{
    // A stream that cannot be opened is left to the reader, which names the system's reason.
    const int descriptor = open(document.path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return true;
    auto copy = std::make_unique<TemporaryFile>();
    bool copied = copy->Create(problem);
    if (copied)
    {
        RemoveOnSignals(copy->Path());
        bool readFailed = false;
        std::string reason;
        copied = CopyDescriptor(descriptor, copy->Descriptor(), readFailed, reason);
        if (!copied)
            problem = readFailed ? document.name + ": " + reason
                                 : "cannot copy " + document.name + " to " + copy->Path() + ": " + reason;
    }
    // Reached on success and failure alike; the document changes only after a complete copy.
    close(descriptor);
    if (!copied)
        return false;
    document.path = copy->Path();
    document.spooled = true;
    _StreamCopies.push_back(std::move(copy));
    return true;
}
