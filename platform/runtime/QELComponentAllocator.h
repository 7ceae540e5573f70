#pragma once

#include <cstddef>

// The allocator that QELSetComponentAllocator installs (malloc/free by default).
void* QELAllocateComponentStorage(std::size_t size) noexcept;
void QELFreeComponentStorage(void* storage) noexcept;
