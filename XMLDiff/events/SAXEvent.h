#pragma once

#include "events/SAXEventType.h"
#include "memory/SAXEventAllocator.h"
#include "runtime/QELStatus.h"
#include "string/QELUnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <new>

class QELXMLDiffOptions;

// One recorded parser event, stamped with the line and column where the parser
// reported it. Records never change after construction.
class SAXEvent
{
public:
    // Inline, so that an owner that knows a record's kind destroys it without a call.
    virtual ~SAXEvent() = default;

    // Records are many and small: they come from SAXEventAllocator, without a header
    // per record. Throws std::bad_alloc when no memory is left, as the global new does.
    static void* operator new(std::size_t size);
    // Null when no memory is left.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    // A block from carver, whose records lie together. Throws std::bad_alloc when no
    // memory is left.
    static void* operator new(std::size_t size, SAXEventAllocator::Carver& carver)
    {
        void* block = carver.Allocate(size);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    // Gives the record's block back to SAXEventAllocator.
    static void operator delete(void* block) noexcept;
    // Pairs with the non-throwing new when a constructor throws.
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
    // Pairs with the carver's new when a constructor throws.
    static void operator delete(void* block, SAXEventAllocator::Carver& carver) noexcept;

    // The text form printed in reports.
    virtual QELUnicodeString ToString() const = 0;
    // Sets equal to 1 when other is the same kind with equal fields under options, else 0.
    // Positions take no part. Returns S_OK on every path.
    virtual HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const = 0;

    SAXEventType GetType() const { return _Type; }
    std::int32_t GetLine() const { return _Line; }
    std::int32_t GetColumn() const { return _Column; }

protected:
    SAXEvent(std::int32_t line, std::int32_t column, SAXEventType type) noexcept
        : _Type(type), _Line(line), _Column(column)
    {
    }

private:
    SAXEventType _Type;
    std::int32_t _Line;
    std::int32_t _Column;
};
