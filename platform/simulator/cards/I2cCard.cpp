#include "I2cCard.h"

#include <algorithm>

#include "MemoryCardAccess.h"
#include "cardwire.h"

namespace sim {

namespace {

// Whether an address can be sent in that many address bytes and names a byte of the chip.
uint32_t CheckAddressing(uint32_t address, uint8_t addressBytes) {
    if (addressBytes != 1 && addressBytes != 2) {
        return CW_E_INVALID_PARAMETER;
    }
    const uint32_t reach = addressBytes == 1 ? 0x100u : 0x10000u;
    if (address >= reach || address >= I2cCard::kSize) {
        return CW_E_INVALID_PARAMETER;
    }
    return CW_S_SUCCESS;
}

}  // namespace

I2cCard::I2cCard(uint32_t pageSize) : pageSize_(pageSize == 16 ? 16 : kDefaultPageSize) {
    memory_.fill(0xFF);
}

// I2C chips have no answer to reset; readers report this one (protocol type 8, I2C).
std::vector<uint8_t> I2cCard::Atr() const {
    return {0x82, 0x13, 0x10, 0x91};
}

uint32_t I2cCard::Read(uint8_t command, uint32_t address, uint8_t* buffer, uint32_t* length,
                       uint8_t, uint8_t addressBytes) const {
    if (buffer == nullptr || length == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    if (command != kReadCommand) {
        return CW_E_INVALID_PARAMETER;
    }
    if (const uint32_t status = CheckAddressing(address, addressBytes); status != CW_S_SUCCESS) {
        return status;
    }
    return memcard::ReadRange(memory_, buffer, address, length);
}

uint32_t I2cCard::Write(uint8_t command, uint32_t address, const uint8_t* data, uint32_t length,
                        uint8_t addressBytes) {
    if (data == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    if (command != kWriteCommand) {
        return CW_E_INVALID_PARAMETER;
    }
    if (const uint32_t status = CheckAddressing(address, addressBytes); status != CW_S_SUCCESS) {
        return status;
    }
    if (const uint32_t status = memcard::CheckWrite(kSize, data, address, length);
        status != CW_S_SUCCESS) {
        return status;
    }
    WritePages(address, data, length);
    return CW_S_SUCCESS;
}

uint32_t I2cCard::PageWrite(uint32_t address, const uint8_t* data, uint32_t length) {
    if (data == nullptr || address >= kSize) {
        return CW_E_INVALID_PARAMETER;
    }
    const uint32_t page = address - address % pageSize_;
    uint32_t offset = address % pageSize_;
    for (uint32_t i = 0; i < length; ++i) {
        memory_[page + offset] = data[i];
        offset = (offset + 1) % pageSize_;
    }
    return CW_S_SUCCESS;
}

void I2cCard::WritePages(uint32_t address, const uint8_t* data, uint32_t length) {
    for (uint32_t done = 0; done < length;) {
        const uint32_t at = address + done;
        const uint32_t chunk = std::min(length - done, pageSize_ - at % pageSize_);
        PageWrite(at, data + done, chunk);
        done += chunk;
    }
}

uint32_t I2cCard::StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) {
    return Read(kReadCommand, address, buffer, length, 0, 2);
}

uint32_t I2cCard::StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) {
    return Write(kWriteCommand, address, data, length, 2);
}

uint32_t I2cCard::StorageVerify(const uint8_t*, uint32_t, uint8_t*) {
    return CW_E_CARD_UNSUPPORTED;  // no code on an EEPROM
}

}  // namespace sim
