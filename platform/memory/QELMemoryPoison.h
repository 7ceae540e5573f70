#pragma once

#include <cstddef>

// Allocators that carve blocks out of QELChunkHeap's chunks poison what they have not
// handed out under AddressSanitizer, so that reads of freed blocks are caught as they
// would be with the system allocator. QEL_MEMORY_POISONING tells whether it is on.
#if defined(__SANITIZE_ADDRESS__)
#define QEL_MEMORY_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_MEMORY_POISONING 1
#endif
#endif
#ifdef QEL_MEMORY_POISONING
#include <sanitizer/asan_interface.h>
#endif

// Marks bytes as not to be touched (nothing without AddressSanitizer).
inline void QELPoisonMemory(void* address, std::size_t bytes) noexcept
{
#ifdef QEL_MEMORY_POISONING
    ASAN_POISON_MEMORY_REGION(address, bytes);
#else
    (void)address;
    (void)bytes;
#endif
}

// Marks bytes as usable again (nothing without AddressSanitizer).
inline void QELUnpoisonMemory(void* address, std::size_t bytes) noexcept
{
#ifdef QEL_MEMORY_POISONING
    ASAN_UNPOISON_MEMORY_REGION(address, bytes);
#else
    (void)address;
    (void)bytes;
#endif
}
