// An I2C EEPROM card (24C02 class): 256 bytes, device select A0 to write and A1 to read,
// one or two address bytes, page writes.
//
// The chip's page write keeps its address counter inside one page: bytes past the end of the
// page wrap to its start (PageWrite). The library's write splits the data at the page
// boundaries, so that a write of any length lands where it was addressed (Write).
#pragma once

#include <array>
#include <cstdint>

#include "MemoryCard.h"

namespace sim {

class I2cCard : public MemoryCard {
  public:
    static constexpr uint32_t kSize = 256;
    static constexpr uint8_t kWriteCommand = 0xA0;
    static constexpr uint8_t kReadCommand = 0xA1;
    static constexpr uint32_t kDefaultPageSize = 8;

    // pageSize 8 or 16; another value is taken as 8.
    explicit I2cCard(uint32_t pageSize = kDefaultPageSize);

    std::string Model() const override { return "I2C EEPROM"; }
    std::vector<uint8_t> Atr() const override;
    void Reset() override {}

    // command A1; addressBytes 1 or 2; the dummy byte is clocked out and ignored.
    uint32_t Read(uint8_t command, uint32_t address, uint8_t* buffer, uint32_t* length,
                  uint8_t dummy, uint8_t addressBytes) const;
    // command A0; addressBytes 1 or 2; the data must fit the memory.
    uint32_t Write(uint8_t command, uint32_t address, const uint8_t* data, uint32_t length,
                   uint8_t addressBytes);
    // One page write as the chip does it: at most a page's worth is kept, wrapping within
    // the page of address; more overwrites the first bytes.
    uint32_t PageWrite(uint32_t address, const uint8_t* data, uint32_t length);

    // For tests and the bench window.
    uint32_t PageSize() const { return pageSize_; }
    const std::array<uint8_t, kSize>& Memory() const { return memory_; }

  protected:
    uint32_t StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) override;
    uint32_t StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) override;
    uint32_t StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) override;

  private:
    void WritePages(uint32_t address, const uint8_t* data, uint32_t length);

    uint32_t pageSize_;
    std::array<uint8_t, kSize> memory_{};
};

}  // namespace sim
