#pragma once

#include "runtime/QELStatus.h"

#include <expat.h>

#include <cstdint>

// Where one parse stands: running, stopped by a failure, or stopped because the
// namespace fast path met a doubt, so that the parse is made again in namespace mode.
// It counts the handler calls delivered, so that the second parse skips the ones the
// first already made.
class QELExpatParseState
{
public:
    // Why the parse stopped.
    enum class Stop
    {
        None,
        Failure,
        Replay
    };

    bool Stopped() const noexcept { return _Stop != Stop::None; }
    bool ReplayWanted() const noexcept { return _Stop == Stop::Replay; }
    // The failure that stopped the parse; S_OK when none did.
    HRESULT Status() const noexcept { return _Status; }

    // True for a success; stops the parse with a failure. A replay already asked for
    // stands: the parse made again decides.
    bool Check(HRESULT status) noexcept
    {
        if (QELSucceeded(status))
            return true;
        if (_Stop != Stop::Replay)
        {
            _Stop = Stop::Failure;
            _Status = status;
        }
        Halt();
        return false;
    }
    // Stops the parse with E_OUTOFMEMORY, replay or not: a handler ran out of memory.
    void OutOfMemory() noexcept
    {
        _Stop = Stop::Failure;
        _Status = E_OUTOFMEMORY;
        Halt();
    }
    // Stops the fast path, unless the parse has stopped already: it is made again.
    void Doubt() noexcept
    {
        if (Stopped())
            return;
        _Stop = Stop::Replay;
        Halt();
    }
    // Starts the parse made again: the calls delivered so far are skipped, but for the
    // ones the parse makes once whatever happens.
    void StartReplay() noexcept
    {
        _Stop = Stop::None;
        _Status = S_OK;
        _Skip = _Delivered - _Once;
    }
    // Counts count handler calls that are made once, never again in a replay.
    void CountOnce(std::uint64_t count) noexcept
    {
        _Delivered += count;
        _Once += count;
    }

    // False for a handler call the parse made again has already delivered.
    bool Deliver() noexcept
    {
        if (_Skip != 0)
        {
            --_Skip;
            return false;
        }
        ++_Delivered;
        return true;
    }

    // Starts a step that ends at the first end of a read after callbacks more handler
    // calls are delivered.
    void PauseAfter(std::uint64_t callbacks) noexcept
    {
        const std::uint64_t most = ~std::uint64_t(0);
        _PauseAt = callbacks > most - _Delivered ? most : _Delivered + callbacks;
    }
    // True once the step's handler calls are delivered.
    bool PauseDue() const noexcept { return _Delivered >= _PauseAt; }

    // The parser being fed, which a stop halts; null between feeds.
    void Feeding(XML_Parser parser) noexcept { _Feeding = parser; }

private:
    void Halt() noexcept
    {
        if (_Feeding != nullptr)
            XML_StopParser(_Feeding, XML_FALSE);
    }

    Stop _Stop = Stop::None;
    HRESULT _Status = S_OK;
    XML_Parser _Feeding = nullptr;
    std::uint64_t _Delivered = 0;
    std::uint64_t _Skip = 0;
    std::uint64_t _Once = 0;
    std::uint64_t _PauseAt = ~std::uint64_t(0);
};
