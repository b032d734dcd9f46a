#include "CHandleTable.h"

namespace samlib {

CHandleTable::CHandleTable(uint32_t tag) : Entries{0, 0, 0, 0}, HandleTag(tag) {}

int CHandleTable::CheckHandle(uint32_t handle) const {
    const uint32_t deviceNo = handle & 0xFFu;
    if (deviceNo >= SLOT_COUNT || (handle & ~0xFFu) != HandleTag) return -1;
    if (Entries[deviceNo] != handle) return -1;
    return static_cast<int>(deviceNo);
}

bool CHandleTable::IsHandleUsed(int deviceNo) const {
    return Entries[deviceNo] != 0;
}

uint32_t CHandleTable::MakeHandle(int deviceNo) {
    Entries[deviceNo] = HandleTag | static_cast<uint32_t>(deviceNo);
    return Entries[deviceNo];
}

void CHandleTable::FreeHandle(int deviceNo) {
    Entries[deviceNo] = 0;
}

}  // namespace samlib
