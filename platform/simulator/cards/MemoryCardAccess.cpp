#include "MemoryCardAccess.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "cardwire.h"

namespace sim::memcard {

bool RangeFits(std::size_t size, uint32_t address, uint32_t length) {
    return address <= size && length <= size - address;
}

uint32_t ReadRange(std::span<const uint8_t> memory, uint8_t* buffer, uint32_t address,
                   uint32_t* length) {
    if (buffer == nullptr || length == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    if (address >= memory.size()) {
        return CW_E_INVALID_PARAMETER;
    }
    const auto count =
        static_cast<uint32_t>(std::min<std::size_t>(*length, memory.size() - address));
    if (count > 0) {
        std::memcpy(buffer, memory.data() + address, count);
    }
    *length = count;
    return CW_S_SUCCESS;
}

uint32_t CheckWrite(std::size_t size, const uint8_t* data, uint32_t address, uint32_t length) {
    if (data == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    if (address >= size || !RangeFits(size, address, length)) {
        return CW_E_INVALID_PARAMETER;
    }
    return CW_S_SUCCESS;
}

int AttemptsLeft(uint8_t counter) {
    return std::popcount(counter);
}

uint32_t VerifyCode(const CodeState& state, std::span<const uint8_t> presented) {
    if (*state.counter == 0) {
        *state.verified = false;
        return CW_W_CHV_BLOCKED;
    }
    // The chip spends the attempt before it compares, so pulling the card mid-way never
    // gives a free try.
    *state.counter &= static_cast<uint8_t>(*state.counter - 1);
    const bool match = presented.size() == state.stored.size() &&
                       std::equal(presented.begin(), presented.end(), state.stored.begin());
    if (match) {
        *state.counter = state.fullCounter;
        *state.verified = true;
        return CW_S_SUCCESS;
    }
    *state.verified = false;
    return *state.counter == 0 ? CW_W_CHV_BLOCKED : CW_W_WRONG_CHV;
}

}  // namespace sim::memcard
