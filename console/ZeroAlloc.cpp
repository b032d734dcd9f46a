#include "ZeroAlloc.h"

#include <cstdlib>

namespace {

void* CallocZeroed(size_t size) {
    return std::calloc(size == 0 ? 1 : size, 1);
}

ZeroAllocator currentAllocator = CallocZeroed;

}  // namespace

ZeroAllocator SetZeroAllocator(ZeroAllocator allocator) {
    ZeroAllocator previous = currentAllocator;
    currentAllocator = allocator ? allocator : CallocZeroed;
    return previous;
}

void* AllocateZeroed(size_t size) {
    return currentAllocator(size);
}
