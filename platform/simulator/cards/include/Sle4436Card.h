// SLE4406, SLE4436 and SLE5536: 48 bytes as this bench maps them:
//
//   0..1    manufacturer code, read-only
//   2..7    card identification, written at personalisation
//   8..12   the five counter stages, stage 0 (units) first
//   13..15  SLE4436/5536: the transport code (reads 00 until verified); SLE4406: issuer bytes
//   16..47  issuer area
//
// The counter is an abacus in base 8: each set bit of stage s is worth 8^s units. A counter
// stage only counts down: a write may clear bits and never set one. Reloading spends one bit
// of stage s + 1 and fills stage s (FF), so the value never rises (units left in stage s are
// lost, as on the chip). The reload address names the bit spent: stage 1 + address / 8,
// bit address % 8; addresses 0..31.
//
// On the SLE4436/5536 every memory write outside the counter needs the transport code
// verified (three attempts). Calls are refused whole: nothing is written unless every byte may
// be.
#pragma once

#include <array>
#include <cstdint>

#include "MemoryCard.h"

namespace sim {

class SIMULATOR_API Sle4436Card : public MemoryCard {
  public:
    enum class Kind { Sle4406, Sle4436, Sle5536 };

    static constexpr uint32_t kSize = 48;
    static constexpr uint32_t kManufacturerSize = 2;
    static constexpr uint32_t kCounterAddress = 8;
    static constexpr uint32_t kStages = 5;
    static constexpr uint32_t kTransportCodeAddress = 13;
    static constexpr uint32_t kReloadAddresses = 32;
    static constexpr uint8_t kFullErrorCounter = 0x07;  // three attempts
    // A fresh card: every stage full, and the transport code of delivery.
    static constexpr std::array<uint8_t, kStages> kFreshCounter = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    static constexpr std::array<uint8_t, 3> kDefaultTransportCode = {0xFF, 0xFF, 0xFF};

    explicit Sle4436Card(Kind kind = Kind::Sle4436,
                         std::array<uint8_t, kStages> counter = kFreshCounter,
                         std::array<uint8_t, 3> transportCode = kDefaultTransportCode);

    std::string Model() const override;
    std::vector<uint8_t> Atr() const override;
    void Reset() override;

    Result ReadMemory(uint8_t* buffer, uint32_t address, uint32_t* length) const;
    Result ReadCounter(uint8_t* buffer5) const;
    Result WriteMemory(const uint8_t* data, uint32_t address, uint32_t length);
    // stage 0..4; the new value may only clear bits.
    Result WriteCounter(uint8_t stage, uint8_t value);
    Result ReloadCounter(uint8_t address);
    Result VerifyTransport(uint8_t code1, uint8_t code2, uint8_t code3);

    // For tests and the bench window.
    bool HasTransportCode() const { return kind_ != Kind::Sle4406; }
    bool TransportVerified() const { return verified_; }
    int TransportAttemptsLeft() const;
    // The units left: the sum over the stages of their set bits times 8^stage.
    uint32_t CounterValue() const;
    const std::array<uint8_t, kSize>& Memory() const { return memory_; }

  protected:
    Result StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) override;
    Result StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) override;
    Result StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) override;

  private:
    std::array<uint8_t, kSize> Visible() const;
    static bool InCounter(uint32_t address);

    Kind kind_;
    std::array<uint8_t, kSize> memory_{};
    uint8_t transportCounter_ = kFullErrorCounter;
    bool verified_ = false;
};

}  // namespace sim
