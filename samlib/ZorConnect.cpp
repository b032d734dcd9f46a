// Connecting and disconnecting a slot's SAM.
#include <cstring>

#include "CSAMReader.h"
#include "SlotControl.h"

using namespace samlib;

namespace {

constexpr char SAM_READER_PREFIX[] = "ZORVANE QV480ZN";
constexpr size_t SAM_READER_PREFIX_LENGTH = sizeof SAM_READER_PREFIX - 1;
constexpr size_t SAM_READER_NAME_LENGTH = 17;

// Which power request each disposition sends; any value not listed warm-resets.
struct DispositionRow {
    uint32_t disposition;
    bool sendsRequest;
    uint32_t powerCode;
};

constexpr DispositionRow DISPOSITIONS[] = {
    {SCARD_LEAVE_CARD, false, 0},
    {SCARD_RESET_CARD, true, SCARD_COLD_RESET},
    {SCARD_UNPOWER_CARD, true, SCARD_POWER_DOWN},
    {SCARD_EJECT_CARD, true, SCARD_POWER_DOWN},
};

constexpr DispositionRow DispositionFor(uint32_t disposition) {
    for (const DispositionRow& row : DISPOSITIONS) {
        if (row.disposition == disposition) return row;
    }
    return {disposition, true, SCARD_WARM_RESET};
}

// A failed connect leaves the slot free and its SAM warm-reset.
ReturnCode AbandonConnect(int deviceNo, ReturnCode status) {
    SAMReader.SlotHandles.FreeHandle(deviceNo);
    SAMReader.PowerSlot(deviceNo, SCARD_WARM_RESET);
    return status;
}

}  // namespace

extern "C" QVSAMAPI_API uint32_t ZorConnectToSAM(const char* readerName, uint32_t shareMode,
                                                 uint32_t preferredProtocols, SAMHANDLE* samHandle,
                                                 uint32_t* activeProtocol) {
    if (readerName == nullptr || samHandle == nullptr || activeProtocol == nullptr)
        return SCARD_E_INVALID_PARAMETER;
    if (std::strncmp(readerName, SAM_READER_PREFIX, SAM_READER_PREFIX_LENGTH) != 0)
        return SCARD_E_READER_UNSUPPORTED;
    // Never scans further than one character past a valid name.
    if (strnlen(readerName, SAM_READER_NAME_LENGTH + 1) != SAM_READER_NAME_LENGTH)
        return SCARD_E_INVALID_PARAMETER;
    const int deviceNo = readerName[SAM_READER_NAME_LENGTH - 1] - '0';
    if (deviceNo < 0 || deviceNo >= SLOT_COUNT) return SCARD_E_INVALID_PARAMETER;
    if (shareMode != SCARD_SHARE_EXCLUSIVE) return SCARD_E_READER_UNSUPPORTED;

    if (SAMReader.SlotHandles.IsHandleUsed(deviceNo)) {
        SAMReader.SlotHandles.FreeHandle(deviceNo);
        const ReturnCode status = SAMReader.PowerSlot(deviceNo, SCARD_WARM_RESET);
        if (status != SCARD_S_SUCCESS) return status;
    }
    ReturnCode status = SAMReader.OpenSlot(deviceNo);
    if (status != SCARD_S_SUCCESS) return status;
    status = SAMReader.PowerSlot(deviceNo, SCARD_COLD_RESET);
    if (status != SCARD_S_SUCCESS) return status;
    status = SAMReader.SetSlotProtocol(deviceNo, preferredProtocols);
    if (status != SCARD_S_SUCCESS) return AbandonConnect(deviceNo, status);
    if (SAMReader.SlotDevices[deviceNo].BytesReturned != PROTOCOL_REPLY_SIZE)
        return AbandonConnect(deviceNo, SCARD_E_PROTO_MISMATCH);

    *samHandle = SAMReader.SlotHandles.MakeHandle(deviceNo);
    *activeProtocol = SAMReader.SlotProtocols[deviceNo];
    return SCARD_S_SUCCESS;
}

// The slot's channel stays open until unload; the next connect reuses it.
extern "C" QVSAMAPI_API uint32_t ZorDisconnectToSAM(SAMHANDLE samHandle, uint32_t disposition) {
    const int deviceNo = SAMReader.SlotHandles.CheckHandle(samHandle);
    if (deviceNo < 0) return SCARD_E_INVALID_HANDLE;
    SAMReader.SlotHandles.FreeHandle(deviceNo);
    const DispositionRow row = DispositionFor(disposition);
    if (!row.sendsRequest) return SCARD_S_SUCCESS;
    return SAMReader.PowerSlot(deviceNo, row.powerCode);
}
