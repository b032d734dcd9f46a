#include "I2cCard.h"

#include <algorithm>

#include "MemoryCardAccess.h"

namespace sim {

I2cCard::I2cCard(const I2cChip& chip)
    : chip_(chip), pageSize_(std::max<uint32_t>(chip.pageSize, 1)), memory_(chip.size, 0xFF) {}

// I2C chips have no answer to reset; readers report this one (protocol type 8, I2C).
std::vector<uint8_t> I2cCard::Atr() const {
    return {0x82, 0x13, 0x10, 0x91};
}

// Whether the chip would acknowledge that word address in that many address bytes.
Result I2cCard::CheckAddressing(uint32_t address, uint8_t addressBytes) const {
    if (addressBytes != chip_.addressBytes || address >= memory_.size()) {
        return Result::BadArgument;
    }
    return Result::Ok;
}

Result I2cCard::Read(uint8_t command, uint32_t address, uint8_t* buffer, uint32_t* length, uint8_t,
                     uint8_t addressBytes) const {
    if (buffer == nullptr || length == nullptr) {
        return Result::BadArgument;
    }
    if (command != kReadCommand && command != kWriteCommand) {
        return Result::BadArgument;
    }
    if (const Result status = CheckAddressing(address, addressBytes); status != Result::Ok) {
        return status;
    }
    return memcard::ReadRange(memory_, buffer, address, length);
}

Result I2cCard::Write(uint8_t command, uint32_t address, const uint8_t* data, uint32_t length,
                      uint8_t addressBytes) {
    if (data == nullptr) {
        return Result::BadArgument;
    }
    if (command != kWriteCommand) {
        return Result::BadArgument;
    }
    if (const Result status = CheckAddressing(address, addressBytes); status != Result::Ok) {
        return status;
    }
    if (const Result status = memcard::CheckWrite(memory_.size(), data, address, length);
        status != Result::Ok) {
        return status;
    }
    WritePages(address, data, length);
    return Result::Ok;
}

Result I2cCard::PageWrite(uint32_t address, const uint8_t* data, uint32_t length) {
    if (data == nullptr || address >= memory_.size()) {
        return Result::BadArgument;
    }
    const uint32_t page = address - address % pageSize_;
    // The last page of a chip whose size is no multiple of the page ends with the memory.
    const uint32_t pageLength = std::min(pageSize_, static_cast<uint32_t>(memory_.size()) - page);
    uint32_t offset = address - page;
    for (uint32_t i = 0; i < length; ++i) {
        memory_[page + offset] = data[i];
        offset = (offset + 1) % pageLength;
    }
    return Result::Ok;
}

void I2cCard::WritePages(uint32_t address, const uint8_t* data, uint32_t length) {
    for (uint32_t done = 0; done < length;) {
        const uint32_t at = address + done;
        const uint32_t chunk = std::min(length - done, pageSize_ - at % pageSize_);
        PageWrite(at, data + done, chunk);
        done += chunk;
    }
}

Result I2cCard::StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) {
    return Read(kReadCommand, address, buffer, length, 0, chip_.addressBytes);
}

Result I2cCard::StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) {
    return Write(kWriteCommand, address, data, length, chip_.addressBytes);
}

Result I2cCard::StorageVerify(const uint8_t*, uint32_t, uint8_t*) {
    return Result::NotOnThisChip;  // no code on an EEPROM
}

}  // namespace sim
