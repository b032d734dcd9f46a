// An I2C EEPROM card of the 24Cxx family: a chip of a given size, reached with device select A0
// (write) and A1 (read), and a word address of one byte (24C02 class) or two (24C32/24C64
// class), page writes.
//
// A read takes A1, or A0: on the bus a random read starts with the write select and the word
// address, and the reader's library takes one command byte for the whole read. A write takes
// A0 only. The number of address bytes must be the chip's own, and the address must name a
// byte of the chip; anything else the chip would not acknowledge, and the call is refused.
//
// The chip's page write keeps its address counter inside one page: bytes past the end of the
// page wrap to its start (PageWrite). The library's write splits the data at the page
// boundaries, so that a write of any length lands where it was addressed (Write).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "MemoryCard.h"

namespace sim {

struct I2cChip {
    const char* model;     // the bench's name of the card
    uint32_t size;         // bytes; reachable with addressBytes
    uint8_t addressBytes;  // of the word address
    uint32_t pageSize;     // bytes of one page write
};

// 2 Kbit: 256 bytes, one address byte, pages of 8.
inline constexpr I2cChip k24C02 = {"I2C EEPROM 24C02", 256, 1, 8};
// 64 Kbit: 8 KB, two address bytes, pages of 32. The bench's I2C card unless another is asked.
inline constexpr I2cChip k24C64 = {"I2C EEPROM 24C64", 8192, 2, 32};

class SIMULATOR_API I2cCard : public MemoryCard {
  public:
    static constexpr uint8_t kWriteCommand = 0xA0;
    static constexpr uint8_t kReadCommand = 0xA1;

    explicit I2cCard(const I2cChip& chip = k24C64);

    std::string Model() const override { return chip_.model; }
    std::vector<uint8_t> Atr() const override;
    void Reset() override {}

    // command A1 or A0; the dummy byte is clocked out and ignored; reads stop at the end of
    // the memory.
    Result Read(uint8_t command, uint32_t address, uint8_t* buffer, uint32_t* length, uint8_t dummy,
                uint8_t addressBytes) const;
    // command A0; the data must fit the memory.
    Result Write(uint8_t command, uint32_t address, const uint8_t* data, uint32_t length,
                 uint8_t addressBytes);
    // One page write as the chip does it: at most a page's worth is kept, wrapping within
    // the page of address; more overwrites the first bytes.
    Result PageWrite(uint32_t address, const uint8_t* data, uint32_t length);

    // For tests and the bench window.
    const I2cChip& Chip() const { return chip_; }
    uint32_t PageSize() const { return pageSize_; }
    std::span<const uint8_t> Memory() const { return memory_; }

  protected:
    Result StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) override;
    Result StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) override;
    Result StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) override;

  private:
    Result CheckAddressing(uint32_t address, uint8_t addressBytes) const;
    void WritePages(uint32_t address, const uint8_t* data, uint32_t length);

    I2cChip chip_;
    uint32_t pageSize_;
    std::vector<uint8_t> memory_;
};

}  // namespace sim
