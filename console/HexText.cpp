#include "HexText.h"

namespace {

char NibbleDigit(unsigned nibble) {
    return static_cast<char>(nibble < 10 ? 0x30 + nibble : 0x37 + nibble);
}

// -1 for anything that is not 0-9 or A-F.
int HexDigitValue(char c) {
    if (c >= 'A' && c <= 'F') return c - 0x37;
    if (c >= '0' && c <= '9') return c - 0x30;
    return -1;
}

}  // namespace

std::string BytesToHexText(const uint8_t* bytes, int32_t count) {
    std::string text;
    if (count <= 0 || bytes == nullptr) return text;
    text.reserve(static_cast<size_t>(count) * 3);
    for (int32_t i = 0; i < count; ++i) {
        text += NibbleDigit(bytes[i] >> 4);
        text += NibbleDigit(bytes[i] & 0x0F);
        text += ' ';
    }
    return text;
}

bool HexPairToByte(const char* text, uint8_t* value) {
    const int high = HexDigitValue(text[0]);
    if (high < 0) return false;
    const int low = HexDigitValue(text[1]);
    if (low < 0) return false;
    *value = static_cast<uint8_t>(high * 16 + low);
    return true;
}

bool DecTextToInt(const char* text, uint32_t count, int32_t* value) {
    if (count == 0) return false;
    uint32_t result = 0;  // unsigned: a wrap is defined, and the callers cannot reach it
    for (uint32_t i = 0; i < count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        result = result * 10 + static_cast<uint32_t>(c - '0');
    }
    *value = static_cast<int32_t>(result);
    return true;
}
