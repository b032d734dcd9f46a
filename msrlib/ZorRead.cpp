// ZorReadMSR and ZorWaitForMSR: start a read, poll it. Both trace as ZorReadMSR.
#include <iterator>

#include "DeviceTrace.h"
#include "MsrRequests.h"
#include "MsrState.h"
#include "ParseMSRReply.h"

namespace {

constexpr const char* kFunction = "ZorReadMSR";

struct ReadOutcome {
    DeviceResult result;
    uint32_t code;
    const char* text;
};

// What a read that did not complete answers; the last row stands for every other failure.
constexpr ReadOutcome kReadOutcomes[] = {
    {DEVICE_TIMEOUT, ZOR_W_WAIT_FOR_SWIPE, "AsynchIO Return Timeout"},
    {DEVICE_INSUFFICIENT_RESOURCE, ZOR_E_INSUFFICIENT_RESOURCE,
     "AsynchIO Return INSUFFICIENT_RESOURCE"},
    {DEVICE_IO_FAIL, SCARD_F_COMM_ERROR, "AsynchIO Return Fail"},
};

const ReadOutcome& ReadOutcomeOf(DeviceResult result) {
    for (const ReadOutcome& row : kReadOutcomes) {
        if (row.result == result) return row;
    }
    return kReadOutcomes[std::size(kReadOutcomes) - 1];
}

// Handle first, then the record pointer; -1 when either is refused (traced).
int CheckReadArguments(MSRHANDLE handle, const MSR_Data* data, uint32_t* status) {
    int deviceNo = CheckHandle(handle);
    if (deviceNo < 0) {
        DeviceTrace(kFunction, "Handle is not Correct");
        *status = SCARD_E_INVALID_HANDLE;
        return -1;
    }
    if (!data) {
        DeviceTrace(kFunction, "MSR_Data is NULL");
        *status = SCARD_E_INVALID_PARAMETER;
        return -1;
    }
    return deviceNo;
}

}  // namespace

extern "C" VANTUMSR_API uint32_t ZorReadMSR(MSRHANDLE handle, MSR_Data* data,
                                            uint32_t timeoutSeconds) {
    DeviceTrace(kFunction, "Enter");
    uint32_t status = SCARD_S_SUCCESS;
    int deviceNo = CheckReadArguments(handle, data, &status);
    if (deviceNo < 0) return status;
    if (ReadPending[deviceNo]) return ZOR_W_WAIT_FOR_SWIPE;

    FillRequest(MSRDevice, kReadRequest, deviceNo);
    DeviceResult result = MSRDevice.AsynchIO(kReadRequest.code, timeoutSeconds * 1000u);
    if (result == DEVICE_SUCCESS) return ParseMSRReply(MSRDevice, data);

    const ReadOutcome& outcome = ReadOutcomeOf(result);
    DeviceTrace(kFunction, outcome.text);
    if (result == DEVICE_TIMEOUT) ReadPending[deviceNo] = 1;
    DeviceTrace(kFunction, "Leave");
    return outcome.code;
}

extern "C" VANTUMSR_API uint32_t ZorWaitForMSR(MSRHANDLE handle, MSR_Data* data) {
    DeviceTrace(kFunction, "Enter");
    uint32_t status = SCARD_S_SUCCESS;
    int deviceNo = CheckReadArguments(handle, data, &status);
    if (deviceNo < 0) return status;
    if (!ReadPending[deviceNo]) return ZOR_E_WAIT_FOR_MSR_FAIL;

    FillRequest(MSRDevice, kWaitRequest, deviceNo);
    if (MSRDevice.SynchIO(kWaitRequest.code) != DEVICE_SUCCESS) return ZOR_E_WAIT_FOR_MSR_FAIL;
    if (MSRDevice.BytesReturned == 0) return ZOR_W_WAIT_FOR_SWIPE;
    // The read is over whatever the reply says.
    ReadPending[deviceNo] = 0;
    return ParseMSRReply(MSRDevice, data);
}
