// SLE4404: 51 bytes (408 bits) as this bench maps them:
//
//   0..1    manufacturer code, read-only
//   2..7    issuer area
//   8..9    user code (reads 00 00 until verified)
//   10      user code error counter (0F fresh: four attempts, one bit each)
//   11..36  user memory, 26 bytes: what the user-memory calls address as 0..25
//   37..40  memory code (reads 00 until verified)
//   41      memory code error counter (0F fresh)
//   42..50  application area
//
// As on the chip a write only clears bits and only an erase sets them again: a write that
// would have to set a bit is refused (Result::Refused). Writes need the user code
// verified (the memory code bytes the memory code too), an erase the memory code; erasing the
// user code's error counter is how a blocked card is given back its attempts. Calls are refused
// whole: nothing is written unless every byte may be.
#pragma once

#include <array>
#include <cstdint>

#include "MemoryCard.h"

namespace sim {

class SIMULATOR_API Sle4404Card : public MemoryCard {
  public:
    static constexpr uint32_t kSize = 51;
    static constexpr uint32_t kManufacturerSize = 2;
    static constexpr uint32_t kUserCodeAddress = 8;
    static constexpr uint32_t kUserCounterAddress = 10;
    static constexpr uint32_t kUserAreaAddress = 11;
    static constexpr uint32_t kUserAreaSize = 26;
    static constexpr uint32_t kMemoryCodeAddress = 37;
    static constexpr uint32_t kMemoryCounterAddress = 41;
    static constexpr uint8_t kFullErrorCounter = 0x0F;  // four attempts
    // The codes of a fresh card.
    static constexpr std::array<uint8_t, 2> kDefaultUserCode = {0xFF, 0xFF};
    static constexpr std::array<uint8_t, 4> kDefaultMemoryCode = {0xFF, 0xFF, 0xFF, 0xFF};

    explicit Sle4404Card(std::array<uint8_t, 2> userCode = kDefaultUserCode,
                         std::array<uint8_t, 4> memoryCode = kDefaultMemoryCode);

    std::string Model() const override { return "SLE4404"; }
    std::vector<uint8_t> Atr() const override;
    void Reset() override;

    Result ReadMemory(uint8_t* buffer, uint32_t address, uint32_t* length) const;
    Result ReadUser(uint8_t* buffer, uint32_t address, uint32_t* length) const;
    Result WriteMemory(const uint8_t* data, uint32_t address, uint32_t length);
    Result WriteUser(const uint8_t* data, uint32_t address, uint32_t length);
    // Sets the bytes to FF.
    Result Erase(uint32_t address, uint32_t length);
    Result VerifyUserCode(uint8_t code1, uint8_t code2);
    Result VerifyMemoryCode(uint8_t code1, uint8_t code2, uint8_t code3, uint8_t code4);

    // For tests and the bench window.
    bool UserCodeVerified() const { return userVerified_; }
    bool MemoryCodeVerified() const { return memoryVerified_; }
    int UserAttemptsLeft() const;
    int MemoryAttemptsLeft() const;
    const std::array<uint8_t, kSize>& Memory() const { return memory_; }

  protected:
    Result StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) override;
    Result StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) override;
    // Two bytes: the user code; four: the memory code.
    Result StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) override;

  private:
    std::array<uint8_t, kSize> Visible() const;

    std::array<uint8_t, kSize> memory_{};
    bool userVerified_ = false;
    bool memoryVerified_ = false;
};

}  // namespace sim
