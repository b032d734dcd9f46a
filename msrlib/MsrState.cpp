#include "MsrState.h"

#include <cstring>

#include "DeviceTrace.h"

CDevice MSRDevice;
uint32_t MSRHandleSlots[4] = {};
uint32_t ReadPending[4] = {};

int GetReaderDeviceNo(const char* readerName) {
    size_t length = std::strlen(readerName);
    int deviceNo = length ? static_cast<unsigned char>(readerName[length - 1]) - '0' : -1;
    if (deviceNo < 0 || deviceNo >= static_cast<int>(kDeviceCount)) {
        DeviceTrace("GetReaderDeviceNo", "Device No Out of Range");
        return -1;
    }
    return deviceNo;
}

MSRHANDLE MakeHandle(int deviceNo) {
    MSRHandleSlots[deviceNo] = MSRHANDLE_TAG | static_cast<uint32_t>(deviceNo);
    return MSRHandleSlots[deviceNo];
}

int CheckHandle(MSRHANDLE handle) {
    uint32_t deviceNo = handle & 0xFFu;
    if (deviceNo >= kDeviceCount || (handle & ~0xFFu) != MSRHANDLE_TAG) return -1;
    return MSRHandleSlots[deviceNo] == handle ? static_cast<int>(deviceNo) : -1;
}

bool AllHandlesReleased() {
    for (uint32_t slot : MSRHandleSlots) {
        if (slot != 0) return false;
    }
    return true;
}
