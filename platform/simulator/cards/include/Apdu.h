// Command APDUs as a processor card sees them. Under T=1 the card gets the whole APDU (ISO
// 7816-3 cases 1 to 4, short and extended); under T=0 it gets a TPDU, five header bytes and the
// data, and only the instruction tells whether P3 is Lc or Le.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SimulatorApi.h"

namespace sim {

struct Apdu {
    uint8_t cla = 0;
    uint8_t ins = 0;
    uint8_t p1 = 0;
    uint8_t p2 = 0;
    std::vector<uint8_t> data;
    bool hasLe = false;
    uint32_t ne = 0;      // bytes expected: 1 to 256, up to 65536 when extended
    bool leZero = false;  // Le was all zeros: "as many as there are", up to ne
};

// T=1. False for a length that fits no case (the card answers 67 00).
SIMULATOR_API bool ParseApdu(const std::vector<uint8_t>& bytes, Apdu* apdu);

// T=0. outgoing: the instruction sends data to the host, so P3 is Le (0 meaning 256); else P3
// is Lc. A case 4 APDU's trailing Le is dropped, as the reader does before it sends a TPDU.
SIMULATOR_API bool ParseTpdu(const std::vector<uint8_t>& bytes, bool outgoing, Apdu* apdu);

}  // namespace sim
