// What every card model of the virtual bench offers the readers and slots that hold it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SimulatorApi.h"

namespace sim {

class SIMULATOR_API Card {
  public:
    virtual ~Card() = default;
    // "T=0 processor card", "SLE4442", ...
    virtual std::string Model() const = 0;
    virtual std::vector<uint8_t> Atr() const = 0;
    // Protocols it speaks: 1 = T=0, 2 = T=1 (both may be set), 0x10 = a memory card.
    virtual uint32_t Protocols() const = 0;
    // Power-up or reset: volatile state (a verified PSC, a pending GET RESPONSE) is lost;
    // memory, protection and counters are kept, as on the chip.
    virtual void Reset() = 0;
    // One command APDU under the given protocol (1 or 2); the response with its status word.
    // A memory card answers the PC/SC storage-card pseudo-APDUs (class FF) or 6E 00.
    virtual std::vector<uint8_t> Transmit(const std::vector<uint8_t>& command,
                                          uint32_t protocol) = 0;
};

}  // namespace sim
