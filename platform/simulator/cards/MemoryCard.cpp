#include "MemoryCard.h"

#include "cardwire.h"

namespace sim {

namespace {

constexpr uint8_t kClass = 0xFF;
constexpr uint8_t kReadBinary = 0xB0;
constexpr uint8_t kUpdateBinary = 0xD6;
constexpr uint8_t kVerify = 0x20;

struct StatusWord {
    uint32_t status;
    uint8_t sw1;
    uint8_t sw2;
};

constexpr StatusWord kStatusWords[] = {
    {CW_S_SUCCESS, 0x90, 0x00},
    {CW_W_CHV_BLOCKED, 0x69, 0x83},
    {CW_W_SECURITY_VIOLATION, 0x69, 0x82},
    {CW_E_INVALID_VALUE, 0x6A, 0x80},
    {CW_E_CARD_UNSUPPORTED, 0x6A, 0x81},
    {CW_E_INVALID_PARAMETER, 0x6B, 0x00},
};

std::vector<uint8_t> Sw(uint8_t sw1, uint8_t sw2) {
    return {sw1, sw2};
}

std::vector<uint8_t> SwFor(uint32_t status, uint8_t attemptsLeft) {
    if (status == CW_W_WRONG_CHV) {
        return Sw(0x63, static_cast<uint8_t>(0xC0 | (attemptsLeft & 0x0F)));
    }
    for (const StatusWord& row : kStatusWords) {
        if (row.status == status) {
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
        if (const uint32_t status = StorageRead(response.data(), address, &length);
            status != CW_S_SUCCESS) {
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
    const uint32_t status = StorageVerify(data, lc, &attemptsLeft);
    return SwFor(status, attemptsLeft);
}

}  // namespace sim
