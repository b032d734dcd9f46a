#include "VirtualCard.h"

#include <algorithm>

#include "VpcdFraming.h"

namespace vcard {

namespace {

// A card answers T=0 rules (61xx, 6Cxx) when it speaks only T=0; vpcd passes those through.
uint32_t ProtocolFor(const sim::Card& card) {
    const uint32_t protocols = card.Protocols();
    if ((protocols & 2u) != 0 || (protocols & 1u) == 0) {
        return 2;
    }
    return 1;
}

// "No precise diagnosis": what a card model with nothing to say gives back.
const std::vector<uint8_t> kNoDiagnosis = {0x6F, 0x00};

}  // namespace

VirtualCard::VirtualCard(std::shared_ptr<sim::Card> card)
    : card_(std::move(card)), protocol_(ProtocolFor(*card_)) {}

std::optional<std::vector<uint8_t>> VirtualCard::Answer(const std::vector<uint8_t>& message) {
    if (message.empty()) {
        return std::nullopt;
    }
    if (message.size() == 1) {
        switch (message[0]) {
            case kPowerOff:
                powered_ = false;
                return std::nullopt;
            case kPowerOn:
            case kReset:
                card_->Reset();
                powered_ = true;
                return std::nullopt;
            case kGetAtr: {
                std::vector<uint8_t> atr = ReaderAtr(*card_);
                if (atr.size() > kMaxAtr) {
                    atr.resize(kMaxAtr);
                }
                if (atr.empty()) {
                    return std::nullopt;
                }
                return atr;
            }
            default:
                return std::nullopt;
        }
    }
    std::vector<uint8_t> response = card_->Transmit(message, protocol_);
    if (response.size() < 2 || response.size() > kMaxPayload) {
        return kNoDiagnosis;
    }
    return response;
}

std::vector<uint8_t> ReaderAtr(const sim::Card& card) {
    std::vector<uint8_t> atr = card.Atr();
    if ((card.Protocols() & 3u) != 0 || atr.empty()) {
        return atr;
    }
    // A synchronous chip's answer is no ISO ATR (pcscd would refuse to connect): present it
    // as the historical bytes of a minimal one, as PC/SC readers do for memory cards.
    atr.resize(std::min<size_t>(atr.size(), 15));
    atr.insert(atr.begin(), {0x3B, static_cast<uint8_t>(atr.size())});
    return atr;
}

bool AtrFits(const sim::Card& card) {
    const size_t size = ReaderAtr(card).size();
    return size >= kMinAtr && size <= kMaxAtr;
}

}  // namespace vcard
