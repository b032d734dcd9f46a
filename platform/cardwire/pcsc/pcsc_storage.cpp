#include "pcsc_storage.h"

#include <algorithm>
#include <cstring>

namespace cardwire::pcsc {

namespace {

struct SwRule {
    uint8_t sw1;
    uint8_t sw2;
    uint8_t sw2Mask;  // bits of sw2 that must match
    uint32_t status;
};

constexpr SwRule kSwRules[] = {
    {0x63, 0xC0, 0xF0, CW_W_WRONG_CHV},           {0x69, 0x83, 0xFF, CW_W_CHV_BLOCKED},
    {0x69, 0x82, 0xFF, CW_W_SECURITY_VIOLATION},  {0x6D, 0x00, 0xFF, CW_E_UNSUPPORTED_FEATURE},
    {0x6E, 0x00, 0xFF, CW_E_UNSUPPORTED_FEATURE},
};

constexpr uint8_t kClass = 0xFF;
constexpr uint8_t kReadBinary = 0xB0;
constexpr uint8_t kUpdateBinary = 0xD6;
constexpr uint8_t kVerify = 0x20;

bool RangeFits(uint32_t address, uint32_t length) {
    return address < kAddressSpace && length <= kAddressSpace - address;
}

// Sends one command; on a transport success the response holds at least a status word.
uint32_t Send(const Exchange& exchange, const std::vector<uint8_t>& command,
              std::vector<uint8_t>* response) {
    response->clear();
    const uint32_t status = exchange(command, response);
    if (status != CW_S_SUCCESS) {
        return status;
    }
    return response->size() < 2 ? CW_F_COMM_ERROR : CW_S_SUCCESS;
}

uint32_t StatusOf(const std::vector<uint8_t>& response) {
    const size_t n = response.size();
    if (response[n - 2] == 0x90 && response[n - 1] == 0x00) {
        return CW_S_SUCCESS;
    }
    return StatusForSw(response[n - 2], response[n - 1]);
}

}  // namespace

uint32_t StatusForSw(uint8_t sw1, uint8_t sw2) {
    for (const SwRule& rule : kSwRules) {
        if (rule.sw1 == sw1 && (sw2 & rule.sw2Mask) == rule.sw2) {
            return rule.status;
        }
    }
    return CW_F_COMM_ERROR;
}

uint32_t StorageRead(const Exchange& exchange, uint32_t address, uint8_t* buffer,
                     uint32_t* length) {
    if (buffer == nullptr || length == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    if (!RangeFits(address, *length)) {
        return CW_E_INVALID_PARAMETER;
    }
    std::vector<uint8_t> read;
    read.reserve(*length);
    std::vector<uint8_t> response;
    while (read.size() < *length) {
        const uint32_t at = address + static_cast<uint32_t>(read.size());
        const auto le = static_cast<uint8_t>(std::min<size_t>(kChunk, *length - read.size()));
        const std::vector<uint8_t> command = {kClass, kReadBinary, static_cast<uint8_t>(at >> 8),
                                              static_cast<uint8_t>(at), le};
        if (const uint32_t status = Send(exchange, command, &response); status != CW_S_SUCCESS) {
            return status;
        }
        const size_t data = response.size() - 2;
        const bool endOfMemory = response[data] == 0x62 && response[data + 1] == 0x82;
        if (!endOfMemory) {
            if (const uint32_t status = StatusOf(response); status != CW_S_SUCCESS) {
                return status;
            }
        }
        if (data > le) {
            return CW_F_COMM_ERROR;  // more than asked for: a broken answer
        }
        read.insert(read.end(), response.begin(), response.begin() + static_cast<long>(data));
        if (data < le || endOfMemory) {
            break;
        }
    }
    if (!read.empty()) {
        std::memcpy(buffer, read.data(), read.size());
    }
    *length = static_cast<uint32_t>(read.size());
    return CW_S_SUCCESS;
}

uint32_t StorageWrite(const Exchange& exchange, const uint8_t* data, uint32_t address,
                      uint32_t length) {
    if (data == nullptr && length > 0) {
        return CW_E_INVALID_PARAMETER;
    }
    if (!RangeFits(address, length)) {
        return CW_E_INVALID_PARAMETER;
    }
    std::vector<uint8_t> response;
    for (uint32_t done = 0; done < length;) {
        const uint32_t at = address + done;
        const uint32_t lc = std::min(kChunk, length - done);
        std::vector<uint8_t> command = {kClass, kUpdateBinary, static_cast<uint8_t>(at >> 8),
                                        static_cast<uint8_t>(at), static_cast<uint8_t>(lc)};
        command.insert(command.end(), data + done, data + done + lc);
        if (const uint32_t status = Send(exchange, command, &response); status != CW_S_SUCCESS) {
            return status;
        }
        if (const uint32_t status = StatusOf(response); status != CW_S_SUCCESS) {
            return status;
        }
        done += lc;
    }
    return CW_S_SUCCESS;
}

uint32_t StorageVerify(const Exchange& exchange, const uint8_t* code, uint32_t count) {
    if (code == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    if (count == 0 || count > kChunk) {
        return CW_E_INVALID_VALUE;
    }
    std::vector<uint8_t> command = {kClass, kVerify, 0x00, 0x00, static_cast<uint8_t>(count)};
    command.insert(command.end(), code, code + count);
    std::vector<uint8_t> response;
    if (const uint32_t status = Send(exchange, command, &response); status != CW_S_SUCCESS) {
        return status;
    }
    return StatusOf(response);
}

}  // namespace cardwire::pcsc
