#pragma once

#include <functional>
#include <thread>

// Where a feed gets the thread its document is parsed on, in one place so that tests can play a
// system that has no thread to give (a process or container limit).
class ParseThreads
{
public:
    using Starter = std::thread (*)(std::function<void()> work);

    // Runs work on a new thread; throws std::system_error when the system refuses one.
    static std::thread Start(std::function<void()> work);
    // Puts starter in the system's place (nullptr: the system's again); gives the one it replaces.
    static Starter Replace(Starter starter) noexcept;
};
