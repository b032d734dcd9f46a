// SLE4418 and SLE4428: 1024 bytes, each with a protect bit that, once written, makes the byte
// read-only for good. On the SLE4428 the last three bytes are the error counter (1021: FF
// fresh, one bit per attempt left, eight attempts) and the 2-byte PSC (1022, 1023), which read
// as 00 until the PSC has been verified; every write needs the PSC verified.
//
// Read with protect bits gives one byte per data byte, the chip's protect bit: 00 = protected
// for good, 01 = still writable (as the SLE4442's protection memory has it).
// Writes are refused whole: nothing is written unless every byte may be.
#pragma once

#include <array>
#include <cstdint>

#include "MemoryCard.h"

namespace sim {

class SIMULATOR_API Sle4428Card : public MemoryCard {
  public:
    enum class Kind { Sle4418, Sle4428 };

    static constexpr uint32_t kMainSize = 1024;
    static constexpr uint32_t kErrorCounterAddress = 1021;
    static constexpr uint32_t kPscAddress = 1022;
    static constexpr uint8_t kFullErrorCounter = 0xFF;  // eight attempts
    static constexpr uint8_t kProtectedByte = 0x00;
    static constexpr uint8_t kWritableByte = 0x01;
    // The PSC of a fresh card.
    static constexpr std::array<uint8_t, 2> kDefaultPsc = {0xFF, 0xFF};

    explicit Sle4428Card(Kind kind = Kind::Sle4428, std::array<uint8_t, 2> psc = kDefaultPsc);

    std::string Model() const override;
    std::vector<uint8_t> Atr() const override;
    void Reset() override;

    Result ReadMain(uint8_t* buffer, uint32_t address, uint32_t* length) const;
    // Both buffers receive *length bytes (fewer where the memory ends).
    Result ReadWithProtect(uint8_t* data, uint8_t* protectBits, uint32_t address,
                           uint32_t* length) const;
    Result WriteMain(const uint8_t* data, uint32_t address, uint32_t length);
    // Writes the data and protects every byte written.
    Result WriteWithProtect(const uint8_t* data, uint32_t address, uint32_t length);
    // Protects each byte whose data byte equals the byte in memory; a byte that differs
    // refuses the whole call (Result::Refused) and nothing is protected.
    Result WriteProtectCompare(const uint8_t* data, uint32_t address, uint32_t length);
    Result Verify(uint8_t psc1, uint8_t psc2);

    // For tests and the bench window.
    bool HasPsc() const { return kind_ == Kind::Sle4428; }
    bool Verified() const { return verified_; }
    uint8_t ErrorCounter() const { return main_[kErrorCounterAddress]; }
    int AttemptsLeft() const;
    bool IsProtected(uint32_t address) const;
    const std::array<uint8_t, kMainSize>& Main() const { return main_; }

  protected:
    Result StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) override;
    Result StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) override;
    Result StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) override;

  private:
    // The memory as it reads: the PSC hidden until verified.
    std::array<uint8_t, kMainSize> Visible() const;
    Result CheckWrite(const uint8_t* data, uint32_t address, uint32_t length) const;

    Kind kind_;
    std::array<uint8_t, kMainSize> main_{};
    std::array<bool, kMainSize> protected_{};
    bool verified_ = false;
};

}  // namespace sim
