// A card model behind vpcd: answers each message of the driver as the chip would.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Card.h"

namespace vcard {

// vpcd's control bytes (a 1-byte payload).
inline constexpr uint8_t kPowerOff = 0x00;
inline constexpr uint8_t kPowerOn = 0x01;
inline constexpr uint8_t kReset = 0x02;
inline constexpr uint8_t kGetAtr = 0x04;

// The ATR sizes vpcd takes.
inline constexpr size_t kMinAtr = 1;
inline constexpr size_t kMaxAtr = 33;

class VirtualCard {
  public:
    explicit VirtualCard(std::shared_ptr<sim::Card> card);

    // The payload to send back, or nothing (power control, unknown control bytes, empty
    // messages). Never an empty payload: the driver would take it for a removed card.
    std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& message);

    bool Powered() const { return powered_; }
    sim::Card& Model() { return *card_; }

  private:
    std::shared_ptr<sim::Card> card_;
    uint32_t protocol_;  // what the model is driven with: vpcd reports T=1 whatever it is
    bool powered_ = false;
};

// The ATR the reader shows for a model: a processor card's own; for a memory card, its
// chip's answer to reset as the historical bytes of 3B 0K (K = its length, at most 15).
std::vector<uint8_t> ReaderAtr(const sim::Card& card);

// Whether a model's ATR is one vpcd can carry.
bool AtrFits(const sim::Card& card);

}  // namespace vcard
