#include "Sle4436Card.h"

#include <algorithm>
#include <bit>

#include "MemoryCardAccess.h"

namespace sim {

namespace {

constexpr uint8_t kManufacturerCode[] = {0x36, 0x01};

struct KindRow {
    Sle4436Card::Kind kind;
    const char* model;
    uint8_t atr[4];
};

constexpr KindRow kKinds[] = {
    {Sle4436Card::Kind::Sle4406, "SLE4406", {0xA2, 0x06, 0x10, 0x91}},
    {Sle4436Card::Kind::Sle4436, "SLE4436", {0xA2, 0x36, 0x10, 0x91}},
    {Sle4436Card::Kind::Sle5536, "SLE5536", {0xA2, 0x56, 0x10, 0x91}},
};

const KindRow& RowOf(Sle4436Card::Kind kind) {
    for (const KindRow& row : kKinds) {
        if (row.kind == kind) {
            return row;
        }
    }
    return kKinds[0];
}

}  // namespace

Sle4436Card::Sle4436Card(Kind kind, std::array<uint8_t, kStages> counter,
                         std::array<uint8_t, 3> transportCode)
    : kind_(kind) {
    memory_.fill(0xFF);
    std::copy(std::begin(kManufacturerCode), std::end(kManufacturerCode), memory_.begin());
    std::copy(counter.begin(), counter.end(), memory_.begin() + kCounterAddress);
    if (HasTransportCode()) {
        std::copy(transportCode.begin(), transportCode.end(),
                  memory_.begin() + kTransportCodeAddress);
    }
}

std::string Sle4436Card::Model() const {
    return RowOf(kind_).model;
}

std::vector<uint8_t> Sle4436Card::Atr() const {
    const KindRow& row = RowOf(kind_);
    return {std::begin(row.atr), std::end(row.atr)};
}

void Sle4436Card::Reset() {
    verified_ = false;
}

int Sle4436Card::TransportAttemptsLeft() const {
    return HasTransportCode() ? memcard::AttemptsLeft(transportCounter_) : 0;
}

uint32_t Sle4436Card::CounterValue() const {
    uint32_t value = 0;
    for (uint32_t stage = 0; stage < kStages; ++stage) {
        value += static_cast<uint32_t>(std::popcount(memory_[kCounterAddress + stage]))
                 << (3 * stage);
    }
    return value;
}

bool Sle4436Card::InCounter(uint32_t address) {
    return address >= kCounterAddress && address < kCounterAddress + kStages;
}

std::array<uint8_t, Sle4436Card::kSize> Sle4436Card::Visible() const {
    std::array<uint8_t, kSize> visible = memory_;
    if (HasTransportCode() && !verified_) {
        std::fill_n(visible.begin() + kTransportCodeAddress, 3, 0x00);
    }
    return visible;
}

Result Sle4436Card::ReadMemory(uint8_t* buffer, uint32_t address, uint32_t* length) const {
    return memcard::ReadRange(Visible(), buffer, address, length);
}

Result Sle4436Card::ReadCounter(uint8_t* buffer5) const {
    if (buffer5 == nullptr) {
        return Result::BadArgument;
    }
    std::copy_n(memory_.begin() + kCounterAddress, kStages, buffer5);
    return Result::Ok;
}

Result Sle4436Card::WriteMemory(const uint8_t* data, uint32_t address, uint32_t length) {
    if (const Result status = memcard::CheckWrite(kSize, data, address, length);
        status != Result::Ok) {
        return status;
    }
    if (address < kManufacturerSize) {
        return Result::Protected;
    }
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t at = address + i;
        if (InCounter(at)) {
            if ((data[i] & ~memory_[at]) != 0) {
                return Result::Protected;  // the counter never goes up
            }
        } else if (HasTransportCode() && !verified_) {
            return Result::Protected;
        }
    }
    std::copy(data, data + length, memory_.begin() + address);
    return Result::Ok;
}

Result Sle4436Card::WriteCounter(uint8_t stage, uint8_t value) {
    if (stage >= kStages) {
        return Result::BadArgument;
    }
    return WriteMemory(&value, kCounterAddress + stage, 1);
}

Result Sle4436Card::ReloadCounter(uint8_t address) {
    if (address >= kReloadAddresses) {
        return Result::BadArgument;
    }
    const uint32_t lower = address / 8;
    const auto bit = static_cast<uint8_t>(1u << (address % 8));
    uint8_t& higher = memory_[kCounterAddress + lower + 1];
    if ((higher & bit) == 0) {
        return Result::Protected;  // that unit is already spent
    }
    higher &= static_cast<uint8_t>(~bit);
    memory_[kCounterAddress + lower] = 0xFF;
    return Result::Ok;
}

Result Sle4436Card::VerifyTransport(uint8_t code1, uint8_t code2, uint8_t code3) {
    if (!HasTransportCode()) {
        return Result::NotOnThisChip;
    }
    const uint8_t presented[] = {code1, code2, code3};
    return memcard::VerifyCode({std::span(memory_).subspan(kTransportCodeAddress, 3),
                                &transportCounter_, kFullErrorCounter, &verified_},
                               presented);
}

Result Sle4436Card::StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) {
    return ReadMemory(buffer, address, length);
}

Result Sle4436Card::StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) {
    return WriteMemory(data, address, length);
}

Result Sle4436Card::StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) {
    if (!HasTransportCode()) {
        return Result::NotOnThisChip;
    }
    if (length != 3) {
        return Result::Refused;
    }
    const Result status = VerifyTransport(code[0], code[1], code[2]);
    *attemptsLeft = static_cast<uint8_t>(TransportAttemptsLeft());
    return status;
}

}  // namespace sim
