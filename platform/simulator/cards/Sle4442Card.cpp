#include "Sle4442Card.h"

#include <algorithm>
#include <cstring>

#include "MemoryCardAccess.h"

namespace sim {

namespace {

// A fresh card's header: the ATR (2-wire protocol, 256 x 8 bits) and an issuer area left
// blank; the rest of the memory is erased (FF).
constexpr uint8_t kFreshHeader[] = {0xA2, 0x13, 0x10, 0x91};

}  // namespace

Sle4442Card::Sle4442Card(Kind kind, std::array<uint8_t, 3> psc) : kind_(kind) {
    main_.fill(0xFF);
    std::copy(std::begin(kFreshHeader), std::end(kFreshHeader), main_.begin());
    protect_.fill(0xFF);
    security_ = {kFullErrorCounter, psc[0], psc[1], psc[2]};
}

std::string Sle4442Card::Model() const {
    return HasPsc() ? "SLE4442" : "SLE4432";
}

std::vector<uint8_t> Sle4442Card::Atr() const {
    return {main_.begin(), main_.begin() + 4};
}

void Sle4442Card::Reset() {
    verified_ = false;
}

int Sle4442Card::AttemptsLeft() const {
    return memcard::AttemptsLeft(security_[0]);
}

bool Sle4442Card::IsProtected(uint32_t address) const {
    return address < kProtectedSize && (protect_[address / 8] & (1u << (address % 8))) == 0;
}

std::array<uint8_t, 3> Sle4442Card::Psc() const {
    return {security_[1], security_[2], security_[3]};
}

Result Sle4442Card::CheckWritesAllowed() const {
    return HasPsc() && !verified_ ? Result::Protected : Result::Ok;
}

Result Sle4442Card::ReadMain(uint8_t* buffer, uint32_t address, uint32_t* length) const {
    return memcard::ReadRange(main_, buffer, address, length);
}

Result Sle4442Card::WriteMain(const uint8_t* data, uint32_t address, uint32_t length) {
    if (const Result status = memcard::CheckWrite(kMainSize, data, address, length);
        status != Result::Ok) {
        return status;
    }
    if (const Result status = CheckWritesAllowed(); status != Result::Ok) {
        return status;
    }
    for (uint32_t i = 0; i < length; ++i) {
        if (IsProtected(address + i)) {
            return Result::Protected;
        }
    }
    std::copy(data, data + length, main_.begin() + address);
    return Result::Ok;
}

Result Sle4442Card::ReadProtect(uint8_t* buffer4) const {
    if (buffer4 == nullptr) {
        return Result::BadArgument;
    }
    std::memcpy(buffer4, protect_.data(), protect_.size());
    return Result::Ok;
}

Result Sle4442Card::WriteProtect(const uint8_t* data, uint32_t address, uint32_t length) {
    if (const Result status = memcard::CheckWrite(kProtectedSize, data, address, length);
        status != Result::Ok) {
        return status;
    }
    if (const Result status = CheckWritesAllowed(); status != Result::Ok) {
        return status;
    }
    // The chip burns a bit only where the data equals the memory; burning some bits of a
    // call and silently skipping others would leave the tester guessing, so any mismatch
    // refuses the call.
    if (!std::equal(data, data + length, main_.begin() + address)) {
        return Result::Refused;
    }
    for (uint32_t i = address; i < address + length; ++i) {
        protect_[i / 8] &= static_cast<uint8_t>(~(1u << (i % 8)));
    }
    return Result::Ok;
}

Result Sle4442Card::ReadSecurity(uint8_t* buffer4) const {
    if (!HasPsc()) {
        return Result::NotOnThisChip;
    }
    if (buffer4 == nullptr) {
        return Result::BadArgument;
    }
    buffer4[0] = security_[0];
    for (uint32_t i = 1; i < kSecuritySize; ++i) {
        buffer4[i] = verified_ ? security_[i] : 0x00;
    }
    return Result::Ok;
}

Result Sle4442Card::WriteSecurity(const uint8_t* data, uint32_t address, uint32_t length) {
    if (!HasPsc()) {
        return Result::NotOnThisChip;
    }
    if (const Result status = memcard::CheckWrite(kSecuritySize, data, address, length);
        status != Result::Ok) {
        return status;
    }
    if (address == 0 && length > 0 && data[0] > kFullErrorCounter) {
        return Result::Refused;  // the counter has three bits
    }
    if (const Result status = CheckWritesAllowed(); status != Result::Ok) {
        return status;
    }
    std::copy(data, data + length, security_.begin() + address);
    return Result::Ok;
}

Result Sle4442Card::Verify(uint8_t psc1, uint8_t psc2, uint8_t psc3) {
    if (!HasPsc()) {
        return Result::NotOnThisChip;
    }
    const uint8_t presented[] = {psc1, psc2, psc3};
    return memcard::VerifyCode(
        {std::span(security_).subspan(1), &security_[0], kFullErrorCounter, &verified_}, presented);
}

Result Sle4442Card::StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) {
    return ReadMain(buffer, address, length);
}

Result Sle4442Card::StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) {
    return WriteMain(data, address, length);
}

Result Sle4442Card::StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) {
    if (!HasPsc()) {
        return Result::NotOnThisChip;
    }
    if (length != 3) {
        return Result::Refused;
    }
    const Result status = Verify(code[0], code[1], code[2]);
    *attemptsLeft = static_cast<uint8_t>(AttemptsLeft());
    return status;
}

}  // namespace sim
