// Bytes written as hexadecimal pairs separated by blanks ("00 86 00 00 08"), for test tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testhex {

inline std::vector<uint8_t> Bytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(
            static_cast<uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

inline std::string Text(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// first, first + 1, ... as text: the body of the bench's 256-byte EF from an offset.
inline std::string Counting(unsigned first, unsigned count) {
    std::vector<uint8_t> bytes;
    for (unsigned i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(first + i));
    return Text(bytes);
}

// "??" in the expected text matches any byte.
inline bool Matches(const std::string& expected, const std::string& actual) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != '?' && expected[i] != actual[i]) return false;
    }
    return true;
}

}  // namespace testhex
