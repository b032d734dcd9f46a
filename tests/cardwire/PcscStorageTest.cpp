// The memory-card calls on PC/SC storage-card commands, against a scripted card and a model
// of the bench.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "Sle4428Card.h"
#include "pcsc_storage.h"

using namespace cardwire;
using namespace cardwire::pcsc;

namespace {

using Bytes = std::vector<uint8_t>;

// Records every command and answers from a script; an empty script answers 6F 00.
struct ScriptedCard {
    std::vector<Bytes> commands;
    std::deque<Bytes> answers;
    uint32_t transportStatus = CW_S_SUCCESS;

    Exchange AsExchange() {
        return [this](const Bytes& command, Bytes* response) {
            commands.push_back(command);
            if (transportStatus != CW_S_SUCCESS) {
                return transportStatus;
            }
            if (answers.empty()) {
                *response = {0x6F, 0x00};
            } else {
                *response = answers.front();
                answers.pop_front();
            }
            return CW_S_SUCCESS;
        };
    }
};

Bytes Pattern(size_t n, uint8_t first) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}

Bytes WithSw(Bytes data, uint8_t sw1 = 0x90, uint8_t sw2 = 0x00) {
    data.push_back(sw1);
    data.push_back(sw2);
    return data;
}

TEST(PcscStorageRead, ReadBinaryInChunksOf255) {
    ScriptedCard card;
    const Bytes memory = Pattern(600, 0);
    card.answers = {WithSw(Bytes(memory.begin(), memory.begin() + 255)),
                    WithSw(Bytes(memory.begin() + 255, memory.begin() + 510)),
                    WithSw(Bytes(memory.begin() + 510, memory.end()))};
    Bytes buffer(601, 0xEE);
    uint32_t length = 600;
    ASSERT_EQ(StorageRead(card.AsExchange(), 0x0120, buffer.data(), &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 600u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 600), memory);
    EXPECT_EQ(buffer[600], 0xEE);
    const std::vector<Bytes> expected = {{0xFF, 0xB0, 0x01, 0x20, 0xFF},
                                         {0xFF, 0xB0, 0x02, 0x1F, 0xFF},
                                         {0xFF, 0xB0, 0x03, 0x1E, 0x5A}};
    EXPECT_EQ(card.commands, expected);
}

TEST(PcscStorageRead, StopsWhereTheCardEndsItsMemory) {
    const struct {
        const char* name;
        Bytes answer;
        uint32_t delivered;
    } cases[] = {
        {"short data with 90 00", WithSw(Pattern(10, 1)), 10},
        {"62 82 end of memory", WithSw(Pattern(7, 1), 0x62, 0x82), 7},
        {"no data at all", WithSw({}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCard card;
        card.answers = {c.answer};
        Bytes buffer(40, 0xEE);
        uint32_t length = 32;
        ASSERT_EQ(StorageRead(card.AsExchange(), 0xF0, buffer.data(), &length), CW_S_SUCCESS);
        EXPECT_EQ(length, c.delivered);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.delivered), Pattern(c.delivered, 1));
        EXPECT_EQ(buffer[c.delivered], 0xEE);
        EXPECT_EQ(card.commands.size(), 1u);
    }
}

TEST(PcscStorageRead, FailuresLeaveBufferAndLengthAlone) {
    const struct {
        const char* name;
        std::deque<Bytes> answers;
        uint32_t transport;
        uint32_t status;
    } cases[] = {
        {"protected", {WithSw({}, 0x69, 0x82)}, CW_S_SUCCESS, CW_W_SECURITY_VIOLATION},
        {"second chunk fails",
         {WithSw(Pattern(255, 0)), WithSw({}, 0x6B, 0x00)},
         CW_S_SUCCESS,
         CW_F_COMM_ERROR},
        {"more data than asked",
         {WithSw(Pattern(255, 0)), WithSw(Pattern(50, 0))},
         CW_S_SUCCESS,
         CW_F_COMM_ERROR},
        {"no status word", {{0x90}}, CW_S_SUCCESS, CW_F_COMM_ERROR},
        {"card removed", {}, CW_W_REMOVED_CARD, CW_W_REMOVED_CARD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCard card;
        card.answers = c.answers;
        card.transportStatus = c.transport;
        Bytes buffer(300, 0xEE);
        uint32_t length = 300;
        EXPECT_EQ(StorageRead(card.AsExchange(), 0, buffer.data(), &length), c.status);
        EXPECT_EQ(length, 300u);
        EXPECT_EQ(buffer, Bytes(300, 0xEE));
    }
}

TEST(PcscStorageRead, RefusesArgumentsBeforeSendingAnything) {
    ScriptedCard card;
    Bytes buffer(16);
    uint32_t length = 16;
    EXPECT_EQ(StorageRead(card.AsExchange(), 0, nullptr, &length), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(StorageRead(card.AsExchange(), 0, buffer.data(), nullptr), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(StorageRead(card.AsExchange(), 0x10000, buffer.data(), &length),
              CW_E_INVALID_PARAMETER);
    EXPECT_EQ(StorageRead(card.AsExchange(), 0xFFF8, buffer.data(), &length),
              CW_E_INVALID_PARAMETER);  // runs past 0xFFFF
    length = 0;
    EXPECT_EQ(StorageRead(card.AsExchange(), 0, buffer.data(), &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(card.commands.empty());

    length = 8;  // the last 8 bytes of the space fit
    card.answers = {WithSw(Pattern(8, 0))};
    EXPECT_EQ(StorageRead(card.AsExchange(), 0xFFF8, buffer.data(), &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 8u);
}

TEST(PcscStorageWrite, UpdateBinaryInChunks) {
    ScriptedCard card;
    card.answers = {WithSw({}), WithSw({})};
    const Bytes data = Pattern(300, 0x10);
    ASSERT_EQ(StorageWrite(card.AsExchange(), data.data(), 0x20, 300), CW_S_SUCCESS);
    ASSERT_EQ(card.commands.size(), 2u);
    Bytes first = {0xFF, 0xD6, 0x00, 0x20, 0xFF};
    first.insert(first.end(), data.begin(), data.begin() + 255);
    Bytes second = {0xFF, 0xD6, 0x01, 0x1F, 45};
    second.insert(second.end(), data.begin() + 255, data.end());
    EXPECT_EQ(card.commands[0], first);
    EXPECT_EQ(card.commands[1], second);
}

TEST(PcscStorageWrite, StopsAtTheFirstRefusal) {
    ScriptedCard card;
    card.answers = {WithSw({}), WithSw({}, 0x69, 0x82)};
    const Bytes data = Pattern(600, 0);
    EXPECT_EQ(StorageWrite(card.AsExchange(), data.data(), 0, 600), CW_W_SECURITY_VIOLATION);
    EXPECT_EQ(card.commands.size(), 2u);
}

TEST(PcscStorageWrite, RefusesArgumentsBeforeSendingAnything) {
    ScriptedCard card;
    const Bytes data(8);
    EXPECT_EQ(StorageWrite(card.AsExchange(), nullptr, 0, 8), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(StorageWrite(card.AsExchange(), data.data(), 0xFFFC, 8), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(StorageWrite(card.AsExchange(), data.data(), 0, 0), CW_S_SUCCESS);
    EXPECT_TRUE(card.commands.empty());
}

TEST(PcscStorageVerify, PresentsTheCodeAndMapsTheStatusWord) {
    const struct {
        const char* name;
        Bytes answer;
        uint32_t status;
    } cases[] = {
        {"accepted", {0x90, 0x00}, CW_S_SUCCESS},
        {"wrong, two tries left", {0x63, 0xC2}, CW_W_WRONG_CHV},
        {"wrong, none left", {0x63, 0xC0}, CW_W_WRONG_CHV},
        {"blocked", {0x69, 0x83}, CW_W_CHV_BLOCKED},
        {"not allowed", {0x69, 0x82}, CW_W_SECURITY_VIOLATION},
        {"no storage commands", {0x6E, 0x00}, CW_E_UNSUPPORTED_FEATURE},
        {"anything else", {0x6A, 0x80}, CW_F_COMM_ERROR},
        {"63 other than Cx", {0x63, 0x00}, CW_F_COMM_ERROR},
    };
    const uint8_t code[] = {0xFF, 0xFF, 0xFF};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCard card;
        card.answers = {c.answer};
        EXPECT_EQ(StorageVerify(card.AsExchange(), code, 3), c.status);
        ASSERT_EQ(card.commands.size(), 1u);
        EXPECT_EQ(card.commands[0], (Bytes{0xFF, 0x20, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF}));
    }
}

TEST(PcscStorageVerify, RefusesCodesThatDoNotFit) {
    ScriptedCard card;
    const uint8_t code[4] = {};
    EXPECT_EQ(StorageVerify(card.AsExchange(), nullptr, 3), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(StorageVerify(card.AsExchange(), code, 0), CW_E_INVALID_VALUE);
    EXPECT_EQ(StorageVerify(card.AsExchange(), code, 256), CW_E_INVALID_VALUE);
    EXPECT_TRUE(card.commands.empty());
}

TEST(PcscStorage, CallsDriveABenchModel) {
    sim::Sle4428Card card;
    const Exchange exchange = [&](const Bytes& command, Bytes* response) {
        *response = card.Transmit(command, 1);
        return CW_S_SUCCESS;
    };
    const uint8_t wrong[] = {0x00, 0x00};
    EXPECT_EQ(StorageVerify(exchange, wrong, 2), CW_W_WRONG_CHV);
    Bytes data(300);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(StorageWrite(exchange, data.data(), 600, 300), CW_W_SECURITY_VIOLATION);
    const uint8_t psc[] = {0xFF, 0xFF};
    ASSERT_EQ(StorageVerify(exchange, psc, 2), CW_S_SUCCESS);
    ASSERT_EQ(StorageWrite(exchange, data.data(), 600, 300), CW_S_SUCCESS);
    Bytes back(300);
    uint32_t length = 300;
    ASSERT_EQ(StorageRead(exchange, 600, back.data(), &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 300u);
    EXPECT_EQ(back, data);
    // The memory ends at 1023: the read is cut there.
    length = 300;
    ASSERT_EQ(StorageRead(exchange, 1000, back.data(), &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 24u);
}

}  // namespace
