#include "Sle4428Card.h"

#include <algorithm>

#include "MemoryCardAccess.h"

namespace sim {

namespace {

// A fresh card's header: the ATR (3-wire protocol, 1024 x 8 bits); the rest is erased (FF).
constexpr uint8_t kFreshHeader[] = {0x92, 0x23, 0x10, 0x91};

}  // namespace

Sle4428Card::Sle4428Card(Kind kind, std::array<uint8_t, 2> psc) : kind_(kind) {
    main_.fill(0xFF);
    std::copy(std::begin(kFreshHeader), std::end(kFreshHeader), main_.begin());
    if (HasPsc()) {
        main_[kErrorCounterAddress] = kFullErrorCounter;
        main_[kPscAddress] = psc[0];
        main_[kPscAddress + 1] = psc[1];
    }
}

std::string Sle4428Card::Model() const {
    return HasPsc() ? "SLE4428" : "SLE4418";
}

std::vector<uint8_t> Sle4428Card::Atr() const {
    return {main_.begin(), main_.begin() + 4};
}

void Sle4428Card::Reset() {
    verified_ = false;
}

int Sle4428Card::AttemptsLeft() const {
    return HasPsc() ? memcard::AttemptsLeft(main_[kErrorCounterAddress]) : 0;
}

bool Sle4428Card::IsProtected(uint32_t address) const {
    return address < kMainSize && protected_[address];
}

std::array<uint8_t, Sle4428Card::kMainSize> Sle4428Card::Visible() const {
    std::array<uint8_t, kMainSize> visible = main_;
    if (HasPsc() && !verified_) {
        visible[kPscAddress] = 0x00;
        visible[kPscAddress + 1] = 0x00;
    }
    return visible;
}

Result Sle4428Card::ReadMain(uint8_t* buffer, uint32_t address, uint32_t* length) const {
    return memcard::ReadRange(Visible(), buffer, address, length);
}

Result Sle4428Card::ReadWithProtect(uint8_t* data, uint8_t* protectBits, uint32_t address,
                                    uint32_t* length) const {
    if (protectBits == nullptr) {
        return Result::BadArgument;
    }
    const Result status = memcard::ReadRange(Visible(), data, address, length);
    if (status != Result::Ok) {
        return status;
    }
    for (uint32_t i = 0; i < *length; ++i) {
        protectBits[i] = protected_[address + i] ? kProtectedByte : kWritableByte;
    }
    return Result::Ok;
}

Result Sle4428Card::CheckWrite(const uint8_t* data, uint32_t address, uint32_t length) const {
    if (const Result status = memcard::CheckWrite(kMainSize, data, address, length);
        status != Result::Ok) {
        return status;
    }
    if (HasPsc() && !verified_) {
        return Result::Protected;
    }
    return Result::Ok;
}

Result Sle4428Card::WriteMain(const uint8_t* data, uint32_t address, uint32_t length) {
    if (const Result status = CheckWrite(data, address, length); status != Result::Ok) {
        return status;
    }
    if (std::any_of(protected_.begin() + address, protected_.begin() + address + length,
                    [](bool p) { return p; })) {
        return Result::Protected;
    }
    std::copy(data, data + length, main_.begin() + address);
    return Result::Ok;
}

Result Sle4428Card::WriteWithProtect(const uint8_t* data, uint32_t address, uint32_t length) {
    if (const Result status = WriteMain(data, address, length); status != Result::Ok) {
        return status;
    }
    std::fill(protected_.begin() + address, protected_.begin() + address + length, true);
    return Result::Ok;
}

Result Sle4428Card::WriteProtectCompare(const uint8_t* data, uint32_t address, uint32_t length) {
    if (const Result status = CheckWrite(data, address, length); status != Result::Ok) {
        return status;
    }
    if (!std::equal(data, data + length, main_.begin() + address)) {
        return Result::Refused;
    }
    std::fill(protected_.begin() + address, protected_.begin() + address + length, true);
    return Result::Ok;
}

Result Sle4428Card::Verify(uint8_t psc1, uint8_t psc2) {
    if (!HasPsc()) {
        return Result::NotOnThisChip;
    }
    const uint8_t presented[] = {psc1, psc2};
    return memcard::VerifyCode({std::span(main_).subspan(kPscAddress, 2),
                                &main_[kErrorCounterAddress], kFullErrorCounter, &verified_},
                               presented);
}

Result Sle4428Card::StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) {
    return ReadMain(buffer, address, length);
}

Result Sle4428Card::StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) {
    return WriteMain(data, address, length);
}

Result Sle4428Card::StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) {
    if (!HasPsc()) {
        return Result::NotOnThisChip;
    }
    if (length != 2) {
        return Result::Refused;
    }
    const Result status = Verify(code[0], code[1]);
    *attemptsLeft = static_cast<uint8_t>(AttemptsLeft());
    return status;
}

}  // namespace sim
