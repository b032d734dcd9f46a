// A slot's state, protocol and ATR.
#include <cstring>

#include "CSAMReader.h"
#include "Le32.h"
#include "SlotControl.h"

using namespace samlib;

namespace {

// The reply's first 32 bits; a shorter reply would hand back bytes of an older one.
ReturnCode ReadValueReply(int deviceNo, uint32_t* value) {
    const CDevice& device = SAMReader.SlotDevices[deviceNo];
    if (device.BytesReturned < VALUE_REPLY_SIZE || device.BytesReturned > sizeof device.OutBuffer)
        return SCARD_F_COMM_ERROR;
    *value = GetLe32(device.OutBuffer);
    return SCARD_S_SUCCESS;
}

}  // namespace

extern "C" QVSAMAPI_API uint32_t ZorGetSAMStatus(SAMHANDLE samHandle, uint32_t* state,
                                                 uint32_t* protocol, uint8_t* atr,
                                                 uint32_t* atrLength) {
    const int deviceNo = SAMReader.SlotHandles.CheckHandle(samHandle);
    if (deviceNo < 0) return SCARD_E_INVALID_HANDLE;

    // The state and the protocol are stored as soon as their request has answered, so a later
    // failure leaves them stored; the ATR only once it is known to fit.
    uint32_t value = 0;
    ReturnCode status = SAMReader.GetSlotState(deviceNo);
    if (status == SCARD_S_SUCCESS) status = ReadValueReply(deviceNo, &value);
    if (status != SCARD_S_SUCCESS) return status;
    if (state != nullptr) *state = value;

    status = SAMReader.GetSlotAttribute(deviceNo, SCARD_ATTR_CURRENT_PROTOCOL_TYPE);
    if (status == SCARD_S_SUCCESS) status = ReadValueReply(deviceNo, &value);
    if (status != SCARD_S_SUCCESS) return status;
    if (protocol != nullptr) *protocol = value;

    status = SAMReader.GetSlotAttribute(deviceNo, SCARD_ATTR_ATR_STRING);
    if (status != SCARD_S_SUCCESS) return status;
    const CDevice& device = SAMReader.SlotDevices[deviceNo];
    if (device.BytesReturned > sizeof device.OutBuffer) return SCARD_F_COMM_ERROR;
    if (atr != nullptr && atrLength != nullptr) {
        if (*atrLength < device.BytesReturned) return SCARD_E_INSUFFICIENT_BUFFER;
        std::memcpy(atr, device.OutBuffer, device.BytesReturned);
        *atrLength = device.BytesReturned;
    }
    return SCARD_S_SUCCESS;
}
