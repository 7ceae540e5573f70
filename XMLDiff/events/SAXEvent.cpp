/*
 * Routes the memory of all event records through SAXEventAllocator and proves at compile time that
 * each record kind fits its blocks. The two forms of new defined here differ only in how they
 * report exhaustion: one throws, the other returns null.
 */
#include "events/SAXEvent.h"

#include "events/SAXCharactersEvent.h"
#include "events/SAXCommentEvent.h"
#include "events/SAXEndCDATAEvent.h"
#include "events/SAXEndElementEvent.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartCDATAEvent.h"
#include "events/SAXStartElementEvent.h"
#include "memory/SAXEventAllocator.h"

template <class Event>
constexpr bool FitsAllocator()
{
    // Both size and alignment count: a record larger than the largest block, or one needing more
    // than 8-byte alignment, fails the assertion below.
    return sizeof(Event) <= SAXEventAllocator::kLargestBlock && alignof(Event) <= 8;
}
// A new record kind must be added to this list by hand, or its size goes unchecked.
static_assert(FitsAllocator<SAXStartElementEvent>() && FitsAllocator<SAXEndElementEvent>() &&
                  FitsAllocator<SAXProcessingInstructionEvent>() && FitsAllocator<SAXCharactersEvent>() &&
                  FitsAllocator<SAXCommentEvent>() && FitsAllocator<SAXStartCDATAEvent>() &&
                  FitsAllocator<SAXEndCDATAEvent>(),
              "every record kind fits a block of the event allocator");

void* SAXEvent::operator new(std::size_t size)
{
    void* block = SAXEventAllocator::Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* SAXEvent::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return SAXEventAllocator::Allocate(size);
}

void SAXEvent::operator delete(void* block) noexcept { SAXEventAllocator::Free(block); }

void SAXEvent::operator delete(void* block, const std::nothrow_t&) noexcept { SAXEventAllocator::Free(block); }

// The carver is ignored: a block it handed out goes back through the same Free as any other.
void SAXEvent::operator delete(void* block, SAXEventAllocator::Carver& /*carver*/) noexcept
{
    SAXEventAllocator::Free(block);
}
