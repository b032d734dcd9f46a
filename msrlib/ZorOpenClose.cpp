// ZorOpenMSR and ZorCloseMSR: handles and the one channel they share.
#include "DeviceTrace.h"
#include "MsrState.h"

namespace {

constexpr const char* kDevicePath = "\\\\.\\VANTUMSR";

}  // namespace

extern "C" VANTUMSR_API uint32_t ZorOpenMSR(const char* readerName, MSRHANDLE* handle) {
    DeviceTrace("ZorOpenMSR", "Enter");
    if (!readerName) {
        DeviceTrace("ZorOpenMSR", "ReaderName is NULL");
        return SCARD_E_INVALID_PARAMETER;
    }
    if (!handle) {
        DeviceTrace("ZorOpenMSR", "MSRHANDLE is NULL");
        return SCARD_E_INVALID_PARAMETER;
    }
    int deviceNo = GetReaderDeviceNo(readerName);
    if (deviceNo < 0) return SCARD_E_INVALID_PARAMETER;
    DeviceTrace("ZorOpenMSR", "GetReaderDeviceNo Success");
    if (MSRHandleSlots[deviceNo] != 0) {
        // The caller's earlier handle has the same value: nothing to write.
        DeviceTrace("ZorOpenMSR", "Handle Has Been Active");
        return SCARD_S_SUCCESS;
    }
    if (MSRDevice.Open(kDevicePath) != DEVICE_SUCCESS) return SCARD_E_READER_UNAVAILABLE;
    DeviceTrace("ZorOpenMSR", "Device Open Success");
    *handle = MakeHandle(deviceNo);
    DeviceTrace("ZorOpenMSR", "Leave");
    return SCARD_S_SUCCESS;
}

extern "C" VANTUMSR_API uint32_t ZorCloseMSR(MSRHANDLE handle) {
    DeviceTrace("ZorCloseMSR", "Enter");
    int deviceNo = CheckHandle(handle);
    if (deviceNo < 0) {
        DeviceTrace("ZorCloseMSR", "Handle is not Correct");
        return SCARD_E_INVALID_HANDLE;
    }
    // A waiting read keeps its mark: only a reply or a disable clears it.
    MSRHandleSlots[deviceNo] = 0;
    if (AllHandlesReleased()) {
        DeviceTrace("ZorCloseMSR", "All Handles are Release");
        MSRDevice.Close();
    }
    DeviceTrace("ZorCloseMSR", "Leave");
    return SCARD_S_SUCCESS;
}
