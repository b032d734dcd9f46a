// One APDU exchange with a connected SAM.
#include <cstring>

#include "CSAMReader.h"
#include "SlotControl.h"

using namespace samlib;

extern "C" QVSAMAPI_API uint32_t ZorTransmitToSAM(SAMHANDLE samHandle,
                                                  const ZOR_IO_REQUEST* sendHeader,
                                                  const uint8_t* command, uint32_t commandLength,
                                                  ZOR_IO_REQUEST* /*recvHeader*/, uint8_t* reply,
                                                  uint32_t* replyLength) {
    const int deviceNo = SAMReader.SlotHandles.CheckHandle(samHandle);
    if (deviceNo < 0) return SCARD_E_INVALID_HANDLE;
    if (sendHeader == nullptr || command == nullptr || reply == nullptr || replyLength == nullptr)
        return SCARD_E_INVALID_PARAMETER;

    const ReturnCode status = SAMReader.TransmitSlot(deviceNo, *sendHeader, command, commandLength);
    if (status != SCARD_S_SUCCESS) return status;

    const CDevice& device = SAMReader.SlotDevices[deviceNo];
    // A reply without its whole header carries no response to give back.
    if (device.BytesReturned < IO_HEADER_SIZE || device.BytesReturned > sizeof device.OutBuffer)
        return SCARD_F_COMM_ERROR;
    // The capacity is held against the whole reply, header included.
    if (*replyLength < device.BytesReturned) return SCARD_E_INSUFFICIENT_BUFFER;

    const uint32_t responseLength = device.BytesReturned - IO_HEADER_SIZE;
    std::memcpy(reply, device.OutBuffer + IO_HEADER_SIZE, responseLength);
    *replyLength = responseLength;
    return SCARD_S_SUCCESS;
}
