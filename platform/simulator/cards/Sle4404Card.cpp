#include "Sle4404Card.h"

#include <algorithm>

#include "MemoryCardAccess.h"

namespace sim {

namespace {

constexpr uint8_t kManufacturerCode[] = {0x4E, 0x04};

}  // namespace

Sle4404Card::Sle4404Card(std::array<uint8_t, 2> userCode, std::array<uint8_t, 4> memoryCode) {
    memory_.fill(0xFF);
    std::copy(std::begin(kManufacturerCode), std::end(kManufacturerCode), memory_.begin());
    std::copy(userCode.begin(), userCode.end(), memory_.begin() + kUserCodeAddress);
    memory_[kUserCounterAddress] = kFullErrorCounter;
    std::copy(memoryCode.begin(), memoryCode.end(), memory_.begin() + kMemoryCodeAddress);
    memory_[kMemoryCounterAddress] = kFullErrorCounter;
}

// The chip itself has no answer to reset; readers report this one for it.
std::vector<uint8_t> Sle4404Card::Atr() const {
    return {0x92, 0x1A, 0x10, 0x91};
}

void Sle4404Card::Reset() {
    userVerified_ = false;
    memoryVerified_ = false;
}

int Sle4404Card::UserAttemptsLeft() const {
    return memcard::AttemptsLeft(memory_[kUserCounterAddress]);
}

int Sle4404Card::MemoryAttemptsLeft() const {
    return memcard::AttemptsLeft(memory_[kMemoryCounterAddress]);
}

std::array<uint8_t, Sle4404Card::kSize> Sle4404Card::Visible() const {
    std::array<uint8_t, kSize> visible = memory_;
    if (!userVerified_) {
        std::fill_n(visible.begin() + kUserCodeAddress, 2, 0x00);
    }
    if (!memoryVerified_) {
        std::fill_n(visible.begin() + kMemoryCodeAddress, 4, 0x00);
    }
    return visible;
}

Result Sle4404Card::ReadMemory(uint8_t* buffer, uint32_t address, uint32_t* length) const {
    return memcard::ReadRange(Visible(), buffer, address, length);
}

Result Sle4404Card::ReadUser(uint8_t* buffer, uint32_t address, uint32_t* length) const {
    const std::array<uint8_t, kSize> visible = Visible();
    return memcard::ReadRange(std::span(visible).subspan(kUserAreaAddress, kUserAreaSize), buffer,
                              address, length);
}

Result Sle4404Card::WriteMemory(const uint8_t* data, uint32_t address, uint32_t length) {
    if (const Result status = memcard::CheckWrite(kSize, data, address, length);
        status != Result::Ok) {
        return status;
    }
    if (!userVerified_ || address < kManufacturerSize) {
        return Result::Protected;
    }
    // Clearing bits of a code nobody has shown would turn it into a known one.
    const bool touchesMemoryCode =
        address < kMemoryCodeAddress + 4 && address + length > kMemoryCodeAddress;
    if (touchesMemoryCode && !memoryVerified_) {
        return Result::Protected;
    }
    for (uint32_t i = 0; i < length; ++i) {
        if ((data[i] & ~memory_[address + i]) != 0) {
            return Result::Refused;  // only an erase sets bits
        }
    }
    std::copy(data, data + length, memory_.begin() + address);
    return Result::Ok;
}

Result Sle4404Card::WriteUser(const uint8_t* data, uint32_t address, uint32_t length) {
    if (const Result status = memcard::CheckWrite(kUserAreaSize, data, address, length);
        status != Result::Ok) {
        return status;
    }
    return WriteMemory(data, kUserAreaAddress + address, length);
}

Result Sle4404Card::Erase(uint32_t address, uint32_t length) {
    if (address >= kSize || !memcard::RangeFits(kSize, address, length)) {
        return Result::BadArgument;
    }
    if (!memoryVerified_ || address < kManufacturerSize) {
        return Result::Protected;
    }
    std::fill_n(memory_.begin() + address, length, 0xFF);
    return Result::Ok;
}

Result Sle4404Card::VerifyUserCode(uint8_t code1, uint8_t code2) {
    const uint8_t presented[] = {code1, code2};
    return memcard::VerifyCode({std::span(memory_).subspan(kUserCodeAddress, 2),
                                &memory_[kUserCounterAddress], kFullErrorCounter, &userVerified_},
                               presented);
}

Result Sle4404Card::VerifyMemoryCode(uint8_t code1, uint8_t code2, uint8_t code3, uint8_t code4) {
    const uint8_t presented[] = {code1, code2, code3, code4};
    return memcard::VerifyCode(
        {std::span(memory_).subspan(kMemoryCodeAddress, 4), &memory_[kMemoryCounterAddress],
         kFullErrorCounter, &memoryVerified_},
        presented);
}

Result Sle4404Card::StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) {
    return ReadMemory(buffer, address, length);
}

Result Sle4404Card::StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) {
    return WriteMemory(data, address, length);
}

Result Sle4404Card::StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) {
    if (length == 2) {
        const Result status = VerifyUserCode(code[0], code[1]);
        *attemptsLeft = static_cast<uint8_t>(UserAttemptsLeft());
        return status;
    }
    if (length == 4) {
        const Result status = VerifyMemoryCode(code[0], code[1], code[2], code[3]);
        *attemptsLeft = static_cast<uint8_t>(MemoryAttemptsLeft());
        return status;
    }
    return Result::Refused;
}

}  // namespace sim
