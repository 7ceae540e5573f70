#pragma once

#include <cstddef>

// Linking FailingAllocation.cpp into a test replaces the global operator new and delete with
// ones that fail the armed allocation; only tests of running out of memory should link it.

// Fails the failAt-th allocation from now on (counting the operators and FailingAllocate).
void ArmAllocationFailure(long failAt);

// Stops failing; true when the armed allocation failed.
bool DisarmAllocationFailure();

// malloc, but for the armed allocation, which gives nullptr; for allocators the test installs.
void* FailingAllocate(std::size_t size) noexcept;

void FailingFree(void* storage) noexcept;
