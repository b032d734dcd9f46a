// The console's three text conversions on arbitrary text, checked against a model written
// here: exact lengths, a round trip, and no read past the text.
#include <cstring>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "HexText.h"

namespace {

int DigitOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void CheckBytesToHexText(const uint8_t* data, size_t size) {
    const int32_t count = static_cast<int32_t>(size);
    const std::string text = BytesToHexText(data, count);
    FUZZ_CHECK(text.size() == 3 * size);
    for (size_t i = 0; i < size; ++i) {
        uint8_t back = 0;
        FUZZ_CHECK(HexPairToByte(text.c_str() + 3 * i, &back));
        FUZZ_CHECK(back == data[i]);
        FUZZ_CHECK(text[3 * i + 2] == ' ');
    }
    FUZZ_CHECK(BytesToHexText(data, -count - 1).empty());
    FUZZ_CHECK(BytesToHexText(nullptr, count).empty());
}

// Every pair of the text as HexPairToByte sees it, each from an exact-size copy.
void CheckHexPairs(const std::string& text) {
    for (size_t i = 0; i + 2 <= text.size(); ++i) {
        std::unique_ptr<char[]> pair(new char[2]{text[i], text[i + 1]});
        uint8_t value = 0xA5;
        const bool ok = HexPairToByte(pair.get(), &value);
        const int high = DigitOf(text[i]);
        const int low = DigitOf(text[i + 1]);
        FUZZ_CHECK(ok == (high >= 0 && low >= 0));
        FUZZ_CHECK(value == (ok ? high * 16 + low : 0xA5));
    }
    // A lone character followed by the terminator: the terminator is no digit.
    if (!text.empty()) {
        std::unique_ptr<char[]> lone(new char[2]{text[0], '\0'});
        uint8_t value = 0x5A;
        FUZZ_CHECK(!HexPairToByte(lone.get(), &value));
        FUZZ_CHECK(value == 0x5A);
    }
}

// Counts the callers can pass: the fields hold at most five characters.
void CheckDecimal(const std::string& text) {
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(text.size(), 5));
    std::unique_ptr<char[]> exact(new char[count == 0 ? 1 : count]);
    std::memcpy(exact.get(), text.data(), count);
    int32_t value = -7;
    const bool ok = DecTextToInt(exact.get(), count, &value);
    bool digits = count > 0;
    int32_t expected = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            digits = false;
        else
            expected = expected * 10 + (text[i] - '0');
    }
    FUZZ_CHECK(ok == digits);
    FUZZ_CHECK(value == (ok ? expected : -7));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckBytesToHexText(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckHexPairs(text);
    CheckDecimal(text);
    return 0;
}
