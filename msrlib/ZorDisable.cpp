// ZorDisableMSR: stop reading; a waiting read ends.
#include "DeviceTrace.h"
#include "MsrRequests.h"
#include "MsrState.h"

extern "C" VANTUMSR_API uint32_t ZorDisableMSR(MSRHANDLE handle) {
    DeviceTrace("ZorDisableMSR", "Enter");
    int deviceNo = CheckHandle(handle);
    if (deviceNo < 0) {
        DeviceTrace("ZorDisableMSR", "Handle is not Correct");
        return SCARD_E_INVALID_HANDLE;
    }
    FillRequest(MSRDevice, kDisableRequest, deviceNo);
    if (MSRDevice.SynchIO(kDisableRequest.code) != DEVICE_SUCCESS) {
        DeviceTrace("ZorDisableMSR", "SynchIO Fail");
        return SCARD_F_COMM_ERROR;
    }
    DeviceTrace("ZorDisableMSR", "SynchIO Success");
    // An empty reply carries no status byte; OutBuffer would still hold an older reply's.
    if (MSRDevice.BytesReturned == 0 || MSRDevice.OutBuffer[0] != 0) {
        DeviceTrace("ZorDisableMSR", "StatusByte is Not Correct");
        return ZOR_E_BAD_STATUS_BYTE;
    }
    DeviceTrace("ZorDisableMSR", "ZorDisableMSR Success");
    DeviceTrace("ZorDisableMSR", "Leave");
    ReadPending[deviceNo] = 0;
    return SCARD_S_SUCCESS;
}
