#include "MemoryPlaceholder.h"

namespace sim {

// A synchronous card's answer to reset as PC/SC readers report it: 3B 04 and the chip's four
// ATR bytes.
std::vector<uint8_t> MemoryPlaceholder::Atr() const {
    return {0x3B, 0x04, 0xA2, 0x13, 0x10, 0x91};
}

std::vector<uint8_t> MemoryPlaceholder::Transmit(const std::vector<uint8_t>& command, uint32_t) {
    if (!command.empty() && command[0] == 0xFF) return {0x6A, 0x81};
    return {0x6E, 0x00};
}

std::shared_ptr<Card> MakeMemoryPlaceholder() {
    return std::make_shared<MemoryPlaceholder>();
}

}  // namespace sim
