// A synchronous memory card with no memory behind it: it connects as a memory card (0x10) and
// refuses every command. The bench holds it where a memory card is needed and no family model
// is at hand.
#pragma once

#include <memory>

#include "Card.h"

namespace sim {

inline constexpr const char* kMemoryPlaceholderModel = "Memory card";

class MemoryPlaceholder final : public Card {
  public:
    std::string Model() const override { return kMemoryPlaceholderModel; }
    std::vector<uint8_t> Atr() const override;
    uint32_t Protocols() const override { return 0x10; }
    void Reset() override {}
    // FF (storage-card commands): 6A 81, not supported; any other class: 6E 00.
    std::vector<uint8_t> Transmit(const std::vector<uint8_t>& command, uint32_t protocol) override;
};

std::shared_ptr<Card> MakeMemoryPlaceholder();

}  // namespace sim
