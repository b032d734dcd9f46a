// The checks and moves that every memory-card model makes the same way: reads bounded by the
// caller's length, writes that fit the memory or are refused whole, and the verification of
// a secret code against its error counter.
#pragma once

#include <cstdint>
#include <span>

#include "Result.h"

namespace sim::memcard {

// Copies memory[address...] into buffer: at most *length bytes and never past the end of
// the memory; *length becomes the number delivered. A start outside the memory or a null
// pointer is refused and nothing is written.
Result ReadRange(std::span<const uint8_t> memory, uint8_t* buffer, uint32_t address,
                 uint32_t* length);

// Whether length bytes at address lie inside a memory of size bytes (without overflow).
bool RangeFits(std::size_t size, uint32_t address, uint32_t length);

// A write's pointer and range: Result::BadArgument unless data is there and
// [address, address + length) lies inside the memory.
Result CheckWrite(std::size_t size, const uint8_t* data, uint32_t address, uint32_t length);

// A secret code with its error counter, as these chips keep it: each set bit of the counter
// is one attempt left. An attempt first spends a bit; a right code gives the counter back its
// full value.
struct CodeState {
    std::span<const uint8_t> stored;
    uint8_t* counter;
    uint8_t fullCounter;
    bool* verified;
};

// Result::Blocked when no attempt is left (also when this attempt spent the last one),
// Result::WrongCode for a wrong code with attempts left, else success. A failed attempt also
// ends an earlier verification.
Result VerifyCode(const CodeState& state, std::span<const uint8_t> presented);

// Number of attempts left for a counter (its set bits).
int AttemptsLeft(uint8_t counter);

}  // namespace sim::memcard
