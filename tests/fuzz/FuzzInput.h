// Takes typed values off the front of a fuzz input; past its end every value is zero and every
// byte string empty, so a target never reads beyond the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    size_t Remaining() const { return size_ - at_; }

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool Bool() { return (Byte() & 1) != 0; }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }

    // Up to `most` bytes, the count taken from the input first.
    std::vector<uint8_t> Bytes(size_t most) {
        size_t count = U16() % (most + 1);
        if (count > Remaining()) count = Remaining();
        std::vector<uint8_t> bytes(data_ + at_, data_ + at_ + count);
        at_ += count;
        return bytes;
    }

    // Bytes up to the next `separator` (dropped) or the end of the input.
    std::string Until(uint8_t separator) {
        std::string text;
        while (at_ < size_) {
            const uint8_t c = data_[at_++];
            if (c == separator) break;
            text.push_back(static_cast<char>(c));
        }
        return text;
    }

    std::vector<uint8_t> Rest() {
        std::vector<uint8_t> bytes(data_ + at_, data_ + size_);
        at_ = size_;
        return bytes;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A failed check inside a fuzz target: reported, then aborted, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                  \
    do {                                                       \
        if (!(condition)) {                                    \
            fuzz_detail::Fail(#condition, __FILE__, __LINE__); \
        }                                                      \
    } while (0)

namespace fuzz_detail {
[[noreturn]] void Fail(const char* condition, const char* file, int line);
}
