#include "CSAMReader.h"

#include <cstring>

#include "Le32.h"
#include "SlotControl.h"

static_assert(sizeof(ZOR_IO_REQUEST) == samlib::IO_HEADER_SIZE);
static_assert(sizeof(CDevice::InBuffer) - samlib::TRANSMIT_HEADER_SIZE == ZOR_SAM_MAX_COMMAND);

namespace samlib {

namespace {

constexpr const char* SLOT_DRIVER_PATHS[] = {"\\\\.\\QVSAM", "\\\\.\\QV2SAM"};

}  // namespace

CSAMReader SAMReader;

CSAMReader::CSAMReader() : SlotProtocols{0, 0, 0, 0}, SlotHandles(SAMHANDLE_TAG) {}

ReturnCode CSAMReader::OpenSlot(int deviceNo) {
    CDevice& device = SlotDevices[deviceNo];
    for (const char* path : SLOT_DRIVER_PATHS) {
        if (device.Open(path) == DEVICE_SUCCESS) return SCARD_S_SUCCESS;
    }
    return SCARD_F_COMM_ERROR;
}

ReturnCode CSAMReader::SendValue(int deviceNo, uint32_t controlCode, uint32_t value) {
    CDevice& device = SlotDevices[deviceNo];
    device.InBuffer[0] = static_cast<uint8_t>(deviceNo);
    PutLe32(device.InBuffer + SLOT_BYTE_SIZE, value);
    device.InLength = VALUE_REQUEST_SIZE;
    return ToReturnCode(device.SynchIO(controlCode));
}

ReturnCode CSAMReader::PowerSlot(int deviceNo, uint32_t powerCode) {
    return SendValue(deviceNo, IOCTL_SMARTCARD_POWER, powerCode);
}

ReturnCode CSAMReader::SetSlotProtocol(int deviceNo, uint32_t protocolMask) {
    const ReturnCode status = SendValue(deviceNo, IOCTL_SMARTCARD_SET_PROTOCOL, protocolMask);
    const CDevice& device = SlotDevices[deviceNo];
    // A shorter reply would leave bytes of an older reply in the agreed protocol.
    if (status == SCARD_S_SUCCESS && device.BytesReturned >= PROTOCOL_REPLY_SIZE)
        SlotProtocols[deviceNo] = GetLe32(device.OutBuffer);
    return status;
}

ReturnCode CSAMReader::TransmitSlot(int deviceNo, const ZOR_IO_REQUEST& sendHeader,
                                    const uint8_t* command, uint32_t commandLength) {
    CDevice& device = SlotDevices[deviceNo];
    if (commandLength > ZOR_SAM_MAX_COMMAND) return SCARD_E_INVALID_PARAMETER;
    device.InBuffer[0] = static_cast<uint8_t>(deviceNo);
    std::memcpy(device.InBuffer + SLOT_BYTE_SIZE, &sendHeader, IO_HEADER_SIZE);
    if (commandLength > 0)
        std::memcpy(device.InBuffer + TRANSMIT_HEADER_SIZE, command, commandLength);
    device.InLength = TRANSMIT_HEADER_SIZE + commandLength;
    return ToReturnCode(device.SynchIO(IOCTL_SMARTCARD_TRANSMIT));
}

ReturnCode CSAMReader::GetSlotState(int deviceNo) {
    CDevice& device = SlotDevices[deviceNo];
    device.InBuffer[0] = static_cast<uint8_t>(deviceNo);
    device.InLength = STATE_REQUEST_SIZE;
    return ToReturnCode(device.SynchIO(IOCTL_SMARTCARD_GET_STATE));
}

ReturnCode CSAMReader::GetSlotAttribute(int deviceNo, uint32_t attributeTag) {
    return SendValue(deviceNo, IOCTL_SMARTCARD_GET_ATTRIBUTE, attributeTag);
}

}  // namespace samlib
