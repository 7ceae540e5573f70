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

    // The 1-based line last set.
    HRESULT GetLineNumber(std::int32_t& line) override;
    // The 1-based column, in characters, last set.
    HRESULT GetColumnNumber(std::int32_t& column) override;
    // The meta-class of QELExpatLocator.
    QELMetaClass* GetMetaObject() const override;

private:
    std::int32_t _Line = 1;
    std::int32_t _Column = 1;
};
