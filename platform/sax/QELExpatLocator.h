#pragma once

#include "sax/QELISAXLocator.h"

#include <cstdint>

// The reader's document locator. It holds its own copy of the position, which the
// reader updates before each callback, so handlers may keep it without keeping the
// reader alive.
class QELExpatLocator : public QELISAXLocator
{
public:
    // A locator at line 1, column 1, with one reference.
    QELExpatLocator() noexcept = default;

    // Moves the locator to a 1-based line and column.
    void SetPosition(std::int32_t line, std::int32_t column) noexcept
    {
        _Line = line;
        _Column = column;
    }

    // Moves the byte range, once the reader follows bytes.
    void SetByteRange(std::uint64_t start, std::uint64_t end) noexcept
    {
        _ByteStart = start;
        _ByteEnd = end;
        _FollowsBytes = true;
    }
    // Forgets the byte range: the next parse may not follow bytes.
    void ForgetByteRange() noexcept { _FollowsBytes = false; }

    // The 1-based line last set.
    HRESULT GetLineNumber(std::int32_t& line) override;
    // The 1-based column, in characters, last set.
    HRESULT GetColumnNumber(std::int32_t& column) override;
    // The byte range last set; E_NOTIMPL when none was set since the parse began.
    HRESULT GetByteRange(std::uint64_t& start, std::uint64_t& end) override;
    // The meta-class of QELExpatLocator.
    QELMetaClass* GetMetaObject() const override;

private:
    std::int32_t _Line = 1;
    std::int32_t _Column = 1;
    std::uint64_t _ByteStart = 0;
    std::uint64_t _ByteEnd = 0;
    bool _FollowsBytes = false;
};
