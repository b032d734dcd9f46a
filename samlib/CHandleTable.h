// The handles given out, one entry per slot; 0 marks a free entry.
#pragma once

#include <cstdint>

namespace samlib {

constexpr int SLOT_COUNT = 4;

class CHandleTable {
  public:
    explicit CHandleTable(uint32_t tag);

    // The slot of a handle given out and not freed since, else -1.
    int CheckHandle(uint32_t handle) const;
    bool IsHandleUsed(int deviceNo) const;
    uint32_t MakeHandle(int deviceNo);
    void FreeHandle(int deviceNo);

    uint32_t Entries[SLOT_COUNT];
    uint32_t HandleTag;
};

}  // namespace samlib
