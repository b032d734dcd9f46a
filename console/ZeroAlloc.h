// The zero-filled block that the reader list is read into. The allocator can be replaced so
// that a refusing heap can be exercised.
#pragma once

#include <cstddef>

using ZeroAllocator = void* (*)(size_t size);

// Installs an allocator (null restores calloc); returns the one it replaced.
ZeroAllocator SetZeroAllocator(ZeroAllocator allocator);
// A block of `size` zero bytes, or null when the heap refuses it; release it with std::free.
void* AllocateZeroed(size_t size);
