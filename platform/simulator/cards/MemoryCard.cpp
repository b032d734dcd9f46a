#include "MemoryCard.h"

namespace sim {

namespace {

constexpr uint8_t kClass = 0xFF;
constexpr uint8_t kReadBinary = 0xB0;
constexpr uint8_t kUpdateBinary = 0xD6;
constexpr uint8_t kVerify = 0x20;

struct StatusWord {
    Result result;
    uint8_t sw1;
    uint8_t sw2;
};

constexpr StatusWord kStatusWords[] = {
    {Result::Ok, 0x90, 0x00},
    {Result::Blocked, 0x69, 0x83},
    {Result::Protected, 0x69, 0x82},
    {Result::Refused, 0x6A, 0x80},
    {Result::NotOnThisChip, 0x6A, 0x81},
    {Result::BadArgument, 0x6B, 0x00},
};

std::vector<uint8_t> Sw(uint8_t sw1, uint8_t sw2) {
    return {sw1, sw2};
}

std::vector<uint8_t> SwFor(Result result, uint8_t attemptsLeft) {
    if (result == Result::WrongCode) {
        return Sw(0x63, static_cast<uint8_t>(0xC0 | (attemptsLeft & 0x0F)));
    }
    for (const StatusWord& row : kStatusWords) {
        if (row.result == result) {
            return Sw(row.sw1, row.sw2);
        }
    }
    return Sw(0x6F, 0x00);
}

}  // namespace

std::vector<uint8_t> MemoryCard::Transmit(const std::vector<uint8_t>& command, uint32_t) {
    if (command.size() < 4) {
        return Sw(0x67, 0x00);
    }
    if (command[0] != kClass) {
        return Sw(0x6E, 0x00);
    }
    const uint8_t ins = command[1];
    const uint32_t address = (uint32_t{command[2]} << 8) | command[3];
    if (ins == kReadBinary) {
        if (command.size() != 5) {
            return Sw(0x67, 0x00);
        }
        const uint32_t asked = command[4] == 0 ? 256 : command[4];
        std::vector<uint8_t> response(asked);
        uint32_t length = asked;
        if (const Result status = StorageRead(response.data(), address, &length);
            status != Result::Ok) {
            return SwFor(status, 0);
        }
        response.resize(length);
        const bool shortRead = length < asked;
        response.push_back(shortRead ? 0x62 : 0x90);
        response.push_back(shortRead ? 0x82 : 0x00);
        return response;
    }
    if (ins != kUpdateBinary && ins != kVerify) {
        return Sw(0x6D, 0x00);
    }
    // Both carry data: Lc, then exactly Lc bytes.
    if (command.size() < 6 || command[4] == 0 || command.size() != 5u + command[4]) {
        return Sw(0x67, 0x00);
    }
    const uint8_t* data = command.data() + 5;
    const uint32_t lc = command[4];
    if (ins == kUpdateBinary) {
        return SwFor(StorageWrite(data, address, lc), 0);
    }
    if (address != 0) {
        return Sw(0x6B, 0x00);
    }
    uint8_t attemptsLeft = 0;
    const Result status = StorageVerify(data, lc, &attemptsLeft);
    return SwFor(status, attemptsLeft);
}

}  // namespace sim
