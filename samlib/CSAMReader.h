// The four SAM slots: one driver channel each, the protocol each agreed, the handles given out.
#pragma once

#include <cstdint>

#include "CDevice.h"
#include "CHandleTable.h"
#include "ReturnCode.h"
#include "qvsamapi.h"

namespace samlib {

class CSAMReader {
  public:
    CSAMReader();

    // Opens the slot's channel on the first driver path that opens; an open channel counts.
    ReturnCode OpenSlot(int deviceNo);
    ReturnCode PowerSlot(int deviceNo, uint32_t powerCode);
    // On success SlotProtocols holds the agreed protocol; the reply is left for the caller.
    ReturnCode SetSlotProtocol(int deviceNo, uint32_t protocolMask);
    // Refuses a command that does not fit the request buffer, before sending anything.
    ReturnCode TransmitSlot(int deviceNo, const ZOR_IO_REQUEST& sendHeader, const uint8_t* command,
                            uint32_t commandLength);
    ReturnCode GetSlotState(int deviceNo);
    ReturnCode GetSlotAttribute(int deviceNo, uint32_t attributeTag);

    CDevice SlotDevices[SLOT_COUNT];
    uint32_t SlotProtocols[SLOT_COUNT];
    CHandleTable SlotHandles;

  private:
    // A request of the slot byte and one 32-bit value.
    ReturnCode SendValue(int deviceNo, uint32_t controlCode, uint32_t value);
};

// The library's one SAM manager, alive from load to unload.
extern CSAMReader SAMReader;

}  // namespace samlib
