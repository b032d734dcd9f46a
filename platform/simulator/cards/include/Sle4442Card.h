// SLE4432 and SLE4442: 256 bytes of main memory, 32 protection bits over its first 32 bytes,
// and on the SLE4442 the security memory: a 3-bit error counter and the 3-byte PSC.
//
// Protection memory, read as on the chip: 4 bytes, bit i (least significant first) of byte
// i / 8 belongs to main byte i; 1 = still writable, 0 = protected for good.
// Security memory: byte 0 the error counter (07 fresh, one bit per attempt left), bytes 1 to 3
// the PSC, which reads as 00 00 00 until it has been verified.
//
// Every write (main, protection, security) of the SLE4442 needs the PSC verified. Writes are
// refused whole: nothing is written unless every byte may be.
#pragma once

#include <array>
#include <cstdint>

#include "MemoryCard.h"

namespace sim {

class SIMULATOR_API Sle4442Card : public MemoryCard {
  public:
    enum class Kind { Sle4432, Sle4442 };

    static constexpr uint32_t kMainSize = 256;
    static constexpr uint32_t kProtectedSize = 32;  // bytes that a protection bit covers
    static constexpr uint32_t kSecuritySize = 4;
    static constexpr uint8_t kFullErrorCounter = 0x07;  // three attempts
    // The PSC of a fresh card.
    static constexpr std::array<uint8_t, 3> kDefaultPsc = {0xFF, 0xFF, 0xFF};

    explicit Sle4442Card(Kind kind = Kind::Sle4442, std::array<uint8_t, 3> psc = kDefaultPsc);

    std::string Model() const override;
    // The chip answers reset with the first four bytes of its main memory.
    std::vector<uint8_t> Atr() const override;
    void Reset() override;

    // in: bytes asked for, out: bytes delivered (fewer where the memory ends).
    Result ReadMain(uint8_t* buffer, uint32_t address, uint32_t* length) const;
    Result WriteMain(const uint8_t* data, uint32_t address, uint32_t length);
    Result ReadProtect(uint8_t* buffer4) const;
    // Protects main bytes address to address + length - 1, each only where its data byte
    // equals the byte in memory; a byte that differs refuses the whole call
    // (Result::Refused) and nothing is protected.
    Result WriteProtect(const uint8_t* data, uint32_t address, uint32_t length);
    Result ReadSecurity(uint8_t* buffer4) const;
    // Address 0 is the error counter (values 00 to 07), 1 to 3 the PSC.
    Result WriteSecurity(const uint8_t* data, uint32_t address, uint32_t length);
    Result Verify(uint8_t psc1, uint8_t psc2, uint8_t psc3);

    // For tests and the bench window.
    bool HasPsc() const { return kind_ == Kind::Sle4442; }
    bool Verified() const { return verified_; }
    uint8_t ErrorCounter() const { return security_[0]; }
    int AttemptsLeft() const;
    bool IsProtected(uint32_t address) const;
    const std::array<uint8_t, kMainSize>& Main() const { return main_; }
    std::array<uint8_t, 3> Psc() const;

  protected:
    Result StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) override;
    Result StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) override;
    Result StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) override;

  private:
    Result CheckWritesAllowed() const;

    Kind kind_;
    std::array<uint8_t, kMainSize> main_{};
    std::array<uint8_t, kProtectedSize / 8> protect_{};
    std::array<uint8_t, kSecuritySize> security_{};
    bool verified_ = false;
};

}  // namespace sim
