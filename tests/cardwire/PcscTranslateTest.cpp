// The record translations of the pcsc backend, without pcscd.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pcsc_translate.h"

using namespace cardwire;
using namespace cardwire::pcsc;

namespace {

std::string Block(const char* bytes, size_t size) {
    return std::string(bytes, size);
}

struct ListCase {
    const char* name;
    std::string native;    // pcsc-lite's block as it came
    std::string expected;  // the console's block
};

const ListCase kListCases[] = {
    {"two readers", Block("A 00 00\0B 00 01\0\0", 17), Block("A 00 00\0B 00 01\0\0", 17)},
    {"one reader", Block("Virtual PCD 00 00\0\0", 19), Block("Virtual PCD 00 00\0\0", 19)},
    {"no names", Block("\0", 1), Block("\0", 1)},
    {"empty block", std::string(), Block("\0", 1)},
    {"final empty name missing", Block("A\0B\0", 4), Block("A\0B\0\0", 5)},
    {"last name cut short", Block("A\0BC", 4), Block("A\0BC\0\0", 6)},
    {"bytes after the empty name are dropped", Block("A\0\0junk\0\0", 9), Block("A\0\0", 3)},
};

TEST(PcscReaderList, SizeThenBlockAsTheConsoleAsks) {
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.name);
        const char* native = c.native.empty() ? nullptr : c.native.data();
        EXPECT_EQ(ReaderListSize(native, c.native.size()), c.expected.size());

        uint32_t length = 0xDEAD;
        ASSERT_EQ(PutReaderList(native, c.native.size(), nullptr, &length), CW_S_SUCCESS);
        ASSERT_EQ(length, c.expected.size());

        std::vector<char> block(length + 4, 'x');
        ASSERT_EQ(PutReaderList(native, c.native.size(), block.data(), &length), CW_S_SUCCESS);
        EXPECT_EQ(length, c.expected.size());
        EXPECT_EQ(std::string(block.data(), length), c.expected);
        EXPECT_EQ(block[length], 'x') << "wrote past the list";
    }
}

TEST(PcscReaderList, RefusesABlockTooSmallAndWritesNothing) {
    const std::string native = Block("A 00 00\0B 00 01\0\0", 17);
    std::vector<char> block(32, 'x');
    uint32_t length = 16;  // one byte short
    EXPECT_EQ(PutReaderList(native.data(), native.size(), block.data(), &length),
              CW_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(std::string(block.data(), block.size()), std::string(32, 'x'));

    length = 0;
    EXPECT_EQ(PutReaderList(native.data(), native.size(), block.data(), &length),
              CW_E_INSUFFICIENT_BUFFER);
}

TEST(PcscReaderList, NullLengthIsAnInvalidParameter) {
    EXPECT_EQ(PutReaderList("A\0", 3, nullptr, nullptr), CW_E_INVALID_PARAMETER);
}

TEST(PcscReaderStates, ChecksRecordsBeforeTheyGoToPcscLite) {
    CW_READERSTATE records[2] = {};
    records[0].szReader = "Virtual PCD 00 00";
    records[1].szReader = "Virtual PCD 00 01";
    EXPECT_EQ(CheckReaderStates(records, 2), CW_S_SUCCESS);
    EXPECT_EQ(CheckReaderStates(nullptr, 0), CW_S_SUCCESS);
    EXPECT_EQ(CheckReaderStates(nullptr, 1), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(CheckReaderStates(records, kMaxStateRecords + 1), CW_E_INVALID_VALUE);
    records[1].szReader = nullptr;  // a record no reader was listed for
    EXPECT_EQ(CheckReaderStates(records, 2), CW_E_UNKNOWN_READER);
    EXPECT_EQ(CheckReaderStates(records, 1), CW_S_SUCCESS);
}

struct StateCase {
    const char* name;
    uint64_t eventState;
    uint64_t atrLength;
    size_t capacity;
    uint32_t expectedState;
    uint32_t expectedLength;
};

const StateCase kStateCases[] = {
    {"card present", 0x00010022, 11, 33, 0x00010022, 11},
    {"empty reader", 0x12, 0, 33, 0x12, 0},
    {"full native ATR", 0x22, 33, 33, 0x22, 33},
    {"bogus native length cut to the native array", 0x22, 1000, 33, 0x22, 33},
    {"wider native array cut to 36", 0x22, 40, 48, 0x22, 36},
    {"event bits above 32 dropped", 0x1'0000'0020ull, 2, 33, 0x20, 2},
};

TEST(PcscReaderStates, EventStateAndAtrBack) {
    for (const StateCase& c : kStateCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> atr(c.capacity);
        for (size_t i = 0; i < atr.size(); ++i) {
            atr[i] = static_cast<uint8_t>(0xA0 + i);
        }
        CW_READERSTATE record;
        std::memset(&record, 0xEE, sizeof(record));
        record.szReader = "R";
        record.pvUserData = 7;
        record.dwCurrentState = 0;
        PutReaderState({c.eventState, c.atrLength, atr.data(), atr.size()}, &record);
        EXPECT_EQ(record.dwEventState, c.expectedState);
        ASSERT_EQ(record.cbAtr, c.expectedLength);
        EXPECT_EQ(std::memcmp(record.rgbAtr, atr.data(), c.expectedLength), 0);
        for (size_t i = c.expectedLength; i < sizeof(record.rgbAtr); ++i) {
            EXPECT_EQ(record.rgbAtr[i], 0) << "stale ATR byte " << i;
        }
        EXPECT_STREQ(record.szReader, "R");
        EXPECT_EQ(record.pvUserData, 7u);
        EXPECT_EQ(record.dwCurrentState, 0u);
    }
}

TEST(PcscReaderStates, NoNativeAtrGivesAnEmptyOne) {
    CW_READERSTATE record{};
    record.cbAtr = 5;
    PutReaderState({0x10, 9, nullptr, 33}, &record);
    EXPECT_EQ(record.cbAtr, 0u);
    EXPECT_EQ(record.dwEventState, 0x10u);
}

TEST(PcscReaderType, FriendlyNameOfAPcscLiteReaderName) {
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"Virtual PCD 00 00", "Virtual PCD"},
        {"Virtual PCD 00 01", "Virtual PCD"},
        {"ACS ACR122U PICC Interface 01 0A", "ACS ACR122U PICC Interface"},
        {"ZORVANE QV480ZN 0", "ZORVANE QV480ZN 0"},  // not a pcsc-lite name: kept
        {"Reader 00", "Reader 00"},                  // one pair only: kept
        {" 00 00", " 00 00"},                        // nothing before the pairs: kept
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReaderTypeFromName(c.name), c.type);
    }
}

TEST(PcscReaderType, CutToTheCapacityNeverPastIt) {
    uint8_t text[20];
    std::memset(text, 'x', sizeof(text));
    uint32_t length = 16;
    ASSERT_EQ(PutReaderType("A very long reader type name", text, &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 16), "A very long read");
    EXPECT_EQ(text[16], 'x');

    length = 16;
    ASSERT_EQ(PutReaderType("Virtual PCD", text, &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 11u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 11), "Virtual PCD");

    length = 0;
    ASSERT_EQ(PutReaderType("Virtual PCD", text, &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 0u);

    EXPECT_EQ(PutReaderType("x", nullptr, &length), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(PutReaderType("x", text, nullptr), CW_E_INVALID_PARAMETER);
}

TEST(PcscReaderType, AttributeTextEndsAtTheFirstZero) {
    const uint8_t terminated[] = {'V', 'P', 'C', 'D', 0, 'j', 'u', 'n', 'k'};
    EXPECT_EQ(AttributeText(terminated, sizeof(terminated)), "VPCD");
    const uint8_t bare[] = {'V', 'P', 'C', 'D'};
    EXPECT_EQ(AttributeText(bare, sizeof(bare)), "VPCD");
    const uint8_t empty[] = {0, 'x'};
    EXPECT_EQ(AttributeText(empty, sizeof(empty)), "");
    EXPECT_EQ(AttributeText(nullptr, 5), "");
}

}  // namespace
