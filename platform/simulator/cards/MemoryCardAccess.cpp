#include "MemoryCardAccess.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sim::memcard {

bool RangeFits(std::size_t size, uint32_t address, uint32_t length) {
    return address <= size && length <= size - address;
}

Result ReadRange(std::span<const uint8_t> memory, uint8_t* buffer, uint32_t address,
                 uint32_t* length) {
    if (buffer == nullptr || length == nullptr) {
        return Result::BadArgument;
    }
    if (address >= memory.size()) {
        return Result::BadArgument;
    }
    const auto count =
        static_cast<uint32_t>(std::min<std::size_t>(*length, memory.size() - address));
    if (count > 0) {
        std::memcpy(buffer, memory.data() + address, count);
    }
    *length = count;
    return Result::Ok;
}

Result CheckWrite(std::size_t size, const uint8_t* data, uint32_t address, uint32_t length) {
    if (data == nullptr) {
        return Result::BadArgument;
    }
    if (address >= size || !RangeFits(size, address, length)) {
        return Result::BadArgument;
    }
    return Result::Ok;
}

int AttemptsLeft(uint8_t counter) {
    return std::popcount(counter);
}

Result VerifyCode(const CodeState& state, std::span<const uint8_t> presented) {
    if (*state.counter == 0) {
        *state.verified = false;
        return Result::Blocked;
    }
    // The chip spends the attempt before it compares, so pulling the card mid-way never
    // gives a free try.
    *state.counter &= static_cast<uint8_t>(*state.counter - 1);
    const bool match = presented.size() == state.stored.size() &&
                       std::equal(presented.begin(), presented.end(), state.stored.begin());
    if (match) {
        *state.counter = state.fullCounter;
        *state.verified = true;
        return Result::Ok;
    }
    *state.verified = false;
    return *state.counter == 0 ? Result::Blocked : Result::WrongCode;
}

}  // namespace sim::memcard
