/*
 * Runs a child with its standard streams on three pipes and turns its output and wait status into
 * a ProcessResult. RunProcess sets up the pipes, spawn actions, arguments and environment, spawns,
 * closes the child's ends in the parent, lets Exchange move the data and only then waits. The
 * order matters: while the parent held a write end of an output, it would never read end of file
 * there, and waiting first could leave the child stuck on a full pipe.
 */
#include "support/ProcessRunner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

// A pipe whose ends close themselves.
struct Pipe
{
    int ends[2] = {-1, -1};
    Pipe()
    {
        // Close-on-exec keeps these descriptors out of the child; the copies made by dup2 lose the
        // flag and stay open. Otherwise the child would hold the write end of its own input and
        // never see it end.
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void CloseRead() { Close(ends[0]); }
    void CloseWrite() { Close(ends[1]); }
    // Sets the end to -1, so that closing twice does nothing and poll passes over it.
    static void Close(int& end)
    {
        if (end >= 0)
            close(end);
        end = -1;
    }
};

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        // The name is the part before '=', "PATH" for "PATH=/bin". An overridden entry is left out
        // here, so the name appears once, with the new value.
        if (overrides.count(text.substr(0, text.find('='))) == 0)
            merged.push_back(text);
    }
    for (const auto& [name, value] : overrides)
        merged.push_back(name + "=" + value);
    return merged;
}

// The pointers borrow the strings' buffers, so texts must stay alive and unchanged until the spawn
// call returns. The closing null marks the end of the list, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Wires the three pipes to descriptors 0, 1 and 2 of the child; SIGPIPE goes back to its default there.
void PrepareChild(SpawnSetup& setup, Pipe& in, Pipe& out, Pipe& err, const std::string& workingDirectory)
{
    posix_spawn_file_actions_adddup2(&setup.actions, in.ends[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, out.ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, err.ends[1], STDERR_FILENO);
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory.c_str());
    // An ignored signal stays ignored across exec, so without this the child would inherit the
    // caller's ignored SIGPIPE.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF);
}

// Writes the input and reads both outputs until the child has closed them.
void Exchange(Pipe& in, Pipe& out, Pipe& err, const std::string& input, ProcessResult& result)
{
    std::size_t written = 0;
    // Non-blocking, so that a large input never stalls the reading of the outputs.
    fcntl(in.ends[1], F_SETFL, O_NONBLOCK);
    // With nothing to write, the child gets end of file at once.
    if (input.empty())
        in.CloseWrite();
    // Ends when both outputs are closed, even if the child left part of the input unread.
    while (out.ends[0] >= 0 || err.ends[0] >= 0)
    {
        // A closed end is -1 here; poll skips negative descriptors and gives them revents of 0.
        pollfd watched[3] = {{in.ends[1], POLLOUT, 0}, {out.ends[0], POLLIN, 0}, {err.ends[0], POLLIN, 0}};
        if (poll(watched, 3, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        // Any event counts, not just POLLOUT: when the child has closed its input, poll reports an
        // error, the write fails and the end is closed below.
        if (watched[0].revents != 0)
        {
            const ssize_t count = write(in.ends[1], input.data() + written, input.size() - written);
            // A write may take only part of the input; written keeps the place for the next round.
            written += count > 0 ? static_cast<std::size_t>(count) : 0;
            const bool retry = count < 0 && (errno == EAGAIN || errno == EINTR);
            if ((count < 0 && !retry) || written == input.size())
                in.CloseWrite();
        }
        char buffer[65536];
        for (int index = 1; index < 3; ++index)
        {
            // A hang-up also sets revents, and the read that follows then returns what is left or
            // 0 for end of file.
            if (watched[index].revents == 0)
                continue;
            Pipe& source = index == 1 ? out : err;
            const ssize_t count = read(source.ends[0], buffer, sizeof buffer);
            if (count > 0)
                (index == 1 ? result.out : result.err).append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || errno != EINTR)
                source.CloseRead();
        }
    }
}

} // namespace

// SIGPIPE stays ignored in the calling process after the return.
ProcessResult RunProcess(const ProcessSpec& spec)
{
    // Writing to a child that exited early must fail with EPIPE, not kill the caller.
    std::signal(SIGPIPE, SIG_IGN);
    Pipe in, out, err;
    SpawnSetup setup;
    PrepareChild(setup, in, out, err, spec.workingDirectory);
    std::vector<std::string> argumentTexts{spec.program};
    argumentTexts.insert(argumentTexts.end(), spec.arguments.begin(), spec.arguments.end());
    std::vector<std::string> environmentTexts = MergedEnvironment(spec.environment);
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<char*> envp = Pointers(environmentTexts);
    pid_t child = -1;
    const int failed =
        posix_spawn(&child, spec.program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    // posix_spawn returns the error number itself, so the message is built from failed and not
    // from errno.
    if (failed != 0)
        throw std::runtime_error("posix_spawn " + spec.program + ": " + std::strerror(failed));
    in.CloseRead();
    out.CloseWrite();
    err.CloseWrite();
    ProcessResult result;
    Exchange(in, out, err, spec.input, result);
    int status = 0;
    // A signal handler may interrupt the wait, which is then taken up again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // An exit and a killing signal exclude each other, so the other field keeps its default, -1
    // for exitCode or 0 for signal.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}
