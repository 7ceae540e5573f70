#include "Documents.h"

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace
{

// The copy of standard input to remove if a signal ends the process; written before the handlers are set.
char gPathToRemove[4096];

extern "C" void RemoveCopyAndDie(int signalNumber)
{
    unlink(gPathToRemove);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void RemoveOnSignals(const std::string& path)
{
    if (path.size() >= sizeof gPathToRemove)
        return;
    std::memcpy(gPathToRemove, path.c_str(), path.size() + 1);
    for (int signalNumber : {SIGHUP, SIGINT, SIGTERM})
        std::signal(signalNumber, RemoveCopyAndDie);
}

void KeepOnSignals()
{
    for (int signalNumber : {SIGHUP, SIGINT, SIGTERM})
        std::signal(signalNumber, SIG_DFL);
}

} // namespace

DocumentSet::~DocumentSet()
{
    if (_StandardInput.Path().empty())
        return;
    _StandardInput.Unlink();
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
            if (_StandardInput.Path().empty() && !CopyStandardInput(problem))
                return false;
            document.path = _StandardInput.Path();
            document.fromStandardInput = true;
        }
        _Documents.push_back(document);
    }
    return true;
}

bool DocumentSet::CopyStandardInput(std::string& problem)
{
    if (!_StandardInput.Create(problem))
        return false;
    RemoveOnSignals(_StandardInput.Path());
    bool readFailed = false;
    std::string reason;
    if (CopyDescriptor(STDIN_FILENO, _StandardInput.Descriptor(), readFailed, reason))
        return true;
    problem = readFailed ? "-: " + reason : "cannot copy standard input to " + _StandardInput.Path() + ": " + reason;
    return false;
}
