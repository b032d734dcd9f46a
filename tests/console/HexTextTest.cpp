#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HexText.h"

namespace {

struct HexCase {
    std::vector<uint8_t> bytes;
    std::string text;
};

TEST(BytesToHexText, GivesTwoCapitalDigitsAndABlankPerByte) {
    const HexCase cases[] = {
        {{0x90, 0x00}, "90 00 "},
        {{0x0A}, "0A "},
        {{0xFF}, "FF "},
        {{}, ""},
        {{0x00, 0x86, 0x00, 0x00, 0x08}, "00 86 00 00 08 "},
        {{0x12, 0xAB, 0xCD, 0xEF}, "12 AB CD EF "},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BytesToHexText(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.text);
    }
}

TEST(BytesToHexText, LengthIsThreePerByte) {
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    for (int32_t n : {0, 1, 16, 32, 256}) {
        SCOPED_TRACE(n);
        const std::string text = BytesToHexText(bytes.data(), n);
        ASSERT_EQ(text.size(), size_t(3 * n));
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(text[3 * i + 2], ' ');
    }
    const std::string all = BytesToHexText(bytes.data(), 256);
    EXPECT_EQ(all.substr(3 * 0x7F, 3), "7F ");
    EXPECT_EQ(all.substr(3 * 0xA0, 3), "A0 ");
    // Only capitals, digits and blanks.
    EXPECT_EQ(all.find_first_not_of("0123456789ABCDEF "), std::string::npos);
}

TEST(BytesToHexText, ZeroOrNegativeCountGivesEmptyText) {
    const uint8_t byte = 0x55;
    EXPECT_EQ(BytesToHexText(&byte, 0), "");
    EXPECT_EQ(BytesToHexText(&byte, -3), "");
}

struct PairCase {
    const char* text;
    bool ok;
    uint8_t value;
};

TEST(HexPairToByte, AcceptsOnlyDigitsAndCapitals) {
    const PairCase cases[] = {
        {"3F", true, 0x3F},
        {"00", true, 0x00},
        {"FF", true, 0xFF},
        {"A0", true, 0xA0},
        {"09", true, 0x09},
        {"3f", false, 0},
        {"f3", false, 0},
        {"3", false, 0},
        {"", false, 0},
        {" 3", false, 0},
        {"3 ", false, 0},
        {"G0", false, 0},
        {"0G", false, 0},
        {"/0", false, 0},
        {"0:", false, 0},
        {"@A", false, 0},
        {"\x80"
         "0",
         false, 0},
        {"0\xC1", false, 0},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t value = 0xEE;
        EXPECT_EQ(HexPairToByte(c.text, &value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 0xEE);
    }
}

TEST(HexPairToByte, ReadsOnlyTheFirstTwoCharacters) {
    uint8_t value = 0;
    EXPECT_TRUE(HexPairToByte("12ZZ", &value));
    EXPECT_EQ(value, 0x12);
    // The second character is not read when the first fails: a one-byte buffer is enough.
    const char single = 'x';
    EXPECT_FALSE(HexPairToByte(&single, &value));
}

struct DecCase {
    const char* text;
    bool ok;
    int32_t value;
};

TEST(DecTextToInt, AcceptsDigitsOnlyAndLeavesOutputOnFailure) {
    const DecCase cases[] = {
        {"0", true, 0},    {"00042", true, 42}, {"255", true, 255}, {"65535", true, 65535},
        {"12x", false, 0}, {"x12", false, 0},   {"1 2", false, 0},  {"-1", false, 0},
        {"+1", false, 0},  {"", false, 0},      {" 1", false, 0},   {"1.0", false, 0},
    };
    for (const DecCase& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = -777;
        EXPECT_EQ(DecTextToInt(c.text, static_cast<uint32_t>(std::strlen(c.text)), &value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -777);
    }
}

TEST(DecTextToInt, ConvertsExactlyCountCharacters) {
    int32_t value = -1;
    EXPECT_TRUE(DecTextToInt("123abc", 3, &value));
    EXPECT_EQ(value, 123);
    value = -1;
    EXPECT_FALSE(DecTextToInt("123", 0, &value));
    EXPECT_EQ(value, -1);
}

}  // namespace
