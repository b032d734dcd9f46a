// What the integration tests share: pcscd reached through libcardwire's C exports, vpcd's
// readers, and a virtual card whose insertion and removal the test controls.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Card.h"
#include "cardwire.h"

namespace pcsctest {

inline constexpr const char* kReader0 = "Virtual PCD 00 00";
inline constexpr const char* kReader1 = "Virtual PCD 00 01";
// How long pcscd may take to see a card come or go; it polls vpcd several times a second.
inline constexpr std::chrono::seconds kStateDeadline{15};

// A context on pcscd, or the reason why not.
struct Context {
    CWCONTEXT handle = 0;
    uint32_t status = CW_E_NO_SERVICE;
    ~Context();
};
std::unique_ptr<Context> OpenContext();

// The readers as the console lists them (size call, then the block).
uint32_t ListReaders(CWCONTEXT context, std::vector<std::string>* names);

// Polls the reader's state until `done` holds or the deadline passes; the last record read.
// Each poll waits for a change (up to 250 ms) rather than sleeping.
bool WaitForState(CWCONTEXT context, const char* reader, const std::function<bool(uint32_t)>& done,
                  CW_READERSTATE* last);

inline bool Present(uint32_t state) {
    return (state & CW_STATE_PRESENT) != 0;
}
inline bool Empty(uint32_t state) {
    return (state & CW_STATE_EMPTY) != 0;
}

// A card model that keeps every command APDU the reader driver passed on to it: what the card
// received, as the chip would have. Thread-safe: the card is served from a thread of its own.
class RecordingCard final : public sim::Card {
  public:
    explicit RecordingCard(std::shared_ptr<sim::Card> card) : card_(std::move(card)) {}
    std::string Model() const override { return card_->Model(); }
    std::vector<uint8_t> Atr() const override { return card_->Atr(); }
    uint32_t Protocols() const override { return card_->Protocols(); }
    void Reset() override;
    std::vector<uint8_t> Transmit(const std::vector<uint8_t>& command, uint32_t protocol) override;
    // The commands received since the last call.
    std::vector<std::vector<uint8_t>> TakeCommands();

  private:
    std::shared_ptr<sim::Card> card_;
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> commands_;
};

// A card of the bench in a vpcd slot, served from a thread of the test: inserted when made,
// removed by Remove() or when it goes out of scope.
class InsertedCard {
  public:
    InsertedCard(std::shared_ptr<sim::Card> model, int slot);
    ~InsertedCard();
    bool Connected() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }
    void Remove();

  private:
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    std::string error_;
    std::thread thread_;
};

}  // namespace pcsctest

// Skips the test when pcscd does not answer; fails it when pcscd runs without vpcd.
#define PCSC_REQUIRE_VPCD(context)                                                                 \
    do {                                                                                           \
        context = pcsctest::OpenContext();                                                         \
        if (context->status != CW_S_SUCCESS) {                                                     \
            GTEST_SKIP() << "pcscd is not reachable (status 0x" << std::hex << context->status     \
                         << "): start it with tools/pcsc-test-env start";                          \
        }                                                                                          \
        std::vector<std::string> readers_;                                                         \
        ASSERT_EQ(pcsctest::ListReaders(context->handle, &readers_), CW_S_SUCCESS);                \
        ASSERT_NE(std::find(readers_.begin(), readers_.end(), pcsctest::kReader1), readers_.end()) \
            << "pcscd runs without the vpcd readers (is vsmartcard-vpcd installed?)";              \
    } while (0)
