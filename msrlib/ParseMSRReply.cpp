#include "ParseMSRReply.h"

#include <algorithm>
#include <cstring>

#include "DeviceTrace.h"

namespace {

constexpr const char* kFunction = "ZorReadMSR";

struct TrackSpan {
    uint32_t offset;
    uint32_t length;
};

// Locates the three tracks inside the bytes the driver returned; false when a length byte or
// the bytes it announces lie beyond them.
bool FindTracks(const uint8_t* reply, uint32_t available, TrackSpan (&tracks)[3]) {
    uint32_t offset = 1;
    for (TrackSpan& track : tracks) {
        uint32_t lengthAt = offset + 1;  // one byte not read, then the length
        if (lengthAt >= available) return false;
        track.offset = lengthAt + 1;
        track.length = reply[lengthAt];
        if (track.offset + track.length > available) return false;
        offset = track.offset + track.length;
    }
    return true;
}

}  // namespace

uint32_t ParseMSRReply(const CDevice& device, MSR_Data* data) {
    const uint8_t* reply = device.OutBuffer;
    uint32_t available =
        std::min<uint32_t>(device.BytesReturned, static_cast<uint32_t>(sizeof device.OutBuffer));
    // An empty reply has no status byte: what OutBuffer holds is left from an earlier one.
    uint8_t status = available ? reply[0] : 0;
    if (available && status == 0xFF) {
        DeviceTrace(kFunction, "Read MSR Data Fail");
        return ZOR_E_READ_MSR_FAIL;
    }
    if (available && status != 0) {
        DeviceTrace(kFunction, "StatusByte is not Correct");
        return ZOR_E_BAD_STATUS_BYTE;
    }
    if (available) DeviceTrace(kFunction, "AsynchIO Success");
    TrackSpan tracks[3];
    if (!available || !FindTracks(reply, available, tracks)) {
        DeviceTrace(kFunction, "Reply Length is not Correct");
        return SCARD_F_COMM_ERROR;
    }
    uint8_t* fields[3] = {data->Track1Data, data->Track2Data, data->Track3Data};
    uint32_t* lengths[3] = {&data->Track1Length, &data->Track2Length, &data->Track3Length};
    for (int i = 0; i < 3; ++i) {
        *lengths[i] = tracks[i].length;
        std::memcpy(fields[i], reply + tracks[i].offset, tracks[i].length);
    }
    DeviceTrace(kFunction, "Read MSR Data Success");
    DeviceTrace(kFunction, "Leave");
    return SCARD_S_SUCCESS;
}
