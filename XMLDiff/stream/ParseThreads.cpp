/*
 * Starts threads through a function pointer held in an atomic, so that the starter can be swapped
 * while other threads call Start; the first one simply constructs a std::thread.
 */
#include "stream/ParseThreads.h"

#include <atomic>
#include <utility>

namespace
{

std::thread StartOnSystemThread(std::function<void()> work) { return std::thread(std::move(work)); }

std::atomic<ParseThreads::Starter> gStarter{&StartOnSystemThread};

} // namespace

std::thread ParseThreads::Start(std::function<void()> work)
{
    return gStarter.load(std::memory_order_acquire)(std::move(work));
}

ParseThreads::Starter ParseThreads::Replace(Starter starter) noexcept
{
    return gStarter.exchange(starter != nullptr ? starter : &StartOnSystemThread, std::memory_order_acq_rel);
}
