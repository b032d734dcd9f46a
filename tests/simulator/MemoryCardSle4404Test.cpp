// SLE4404: memory map, user code before writes, memory code before erase, bits only cleared
// by writes and set by an erase.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Sle4404Card.h"
#include "ResultText.h"

namespace {

using sim::Result;

using sim::Sle4404Card;

constexpr std::array<uint8_t, 2> kUserCode = {0x12, 0x34};
constexpr std::array<uint8_t, 4> kMemoryCode = {0xA1, 0xB2, 0xC3, 0xD4};

struct Card4404 : Sle4404Card {
    Card4404() : Sle4404Card(kUserCode, kMemoryCode) {}
    Result OpenUser() { return VerifyUserCode(kUserCode[0], kUserCode[1]); }
    Result OpenMemory() {
        return VerifyMemoryCode(kMemoryCode[0], kMemoryCode[1], kMemoryCode[2], kMemoryCode[3]);
    }
    std::vector<uint8_t> Read(uint32_t address, uint32_t length) const {
        std::vector<uint8_t> buffer(length);
        EXPECT_EQ(ReadMemory(buffer.data(), address, &length), Result::Ok);
        buffer.resize(length);
        return buffer;
    }
};

TEST(MemoryCardSle4404, MapOfAFreshCard) {
    Card4404 card;
    EXPECT_EQ(card.Model(), "SLE4404");
    EXPECT_EQ(card.Protocols(), 0x10u);
    EXPECT_EQ(card.Atr().size(), 4u);
    const std::vector<uint8_t> all = card.Read(0, 51);
    ASSERT_EQ(all.size(), 51u);
    EXPECT_EQ(all[8], 0x00);  // user code hidden
    EXPECT_EQ(all[9], 0x00);
    EXPECT_EQ(all[10], 0x0F);  // four attempts
    for (uint32_t i = 37; i <= 40; ++i) {
        EXPECT_EQ(all[i], 0x00) << "memory code byte " << i;
    }
    EXPECT_EQ(all[41], 0x0F);
    EXPECT_EQ(card.UserAttemptsLeft(), 4);
    EXPECT_EQ(card.MemoryAttemptsLeft(), 4);

    ASSERT_EQ(card.OpenUser(), Result::Ok);
    EXPECT_EQ(card.Read(8, 2), (std::vector<uint8_t>{0x12, 0x34}));
    ASSERT_EQ(card.OpenMemory(), Result::Ok);
    EXPECT_EQ(card.Read(37, 4), (std::vector<uint8_t>(kMemoryCode.begin(), kMemoryCode.end())));
}

TEST(MemoryCardSle4404, WritesNeedTheUserCode) {
    Card4404 card;
    const uint8_t data[] = {0x00};
    EXPECT_EQ(card.WriteMemory(data, 20, 1), Result::Protected);
    EXPECT_EQ(card.WriteUser(data, 0, 1), Result::Protected);
    ASSERT_EQ(card.OpenUser(), Result::Ok);
    EXPECT_EQ(card.WriteUser(data, 0, 1), Result::Ok);
    card.Reset();
    EXPECT_EQ(card.WriteUser(data, 1, 1), Result::Protected);
    EXPECT_EQ(card.Memory()[11], 0x00);
    EXPECT_EQ(card.Memory()[12], 0xFF);
}

TEST(MemoryCardSle4404, UserAreaIsAWindowOnTheMemory) {
    Card4404 card;
    ASSERT_EQ(card.OpenUser(), Result::Ok);
    const uint8_t data[] = {0xC0, 0xFE};
    ASSERT_EQ(card.WriteUser(data, 24, 2), Result::Ok);
    EXPECT_EQ(card.Read(35, 2), (std::vector<uint8_t>{0xC0, 0xFE}));
    uint8_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 0x5C);
    uint32_t length = 8;
    ASSERT_EQ(card.ReadUser(buffer, 20, &length), Result::Ok);
    EXPECT_EQ(length, 6u);  // the user area ends at 25
    EXPECT_EQ(buffer[4], 0xC0);
    EXPECT_EQ(buffer[6], 0x5C);
    length = 1;
    EXPECT_EQ(card.ReadUser(buffer, 26, &length), Result::BadArgument);
    EXPECT_EQ(card.WriteUser(data, 25, 2), Result::BadArgument);
    EXPECT_EQ(card.Memory()[36], 0xFE);
}

TEST(MemoryCardSle4404, WritesOnlyClearBits) {
    Card4404 card;
    ASSERT_EQ(card.OpenUser(), Result::Ok);
    const struct {
        uint8_t before;
        uint8_t write;
        Result status;
        uint8_t after;
    } cases[] = {
        {0xFF, 0x5A, Result::Ok, 0x5A},
        {0x5A, 0x50, Result::Ok, 0x50},
        {0x50, 0x50, Result::Ok, 0x50},
        {0x50, 0x51, Result::Refused, 0x50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.before} << " <- " << int{c.write});
        ASSERT_EQ(card.Memory()[45], c.before);
        EXPECT_EQ(card.WriteMemory(&c.write, 45, 1), c.status);
        EXPECT_EQ(card.Memory()[45], c.after);
    }
    // One byte that would need a bit set refuses the whole write.
    const uint8_t two[] = {0x00, 0xFF};
    EXPECT_EQ(card.WriteMemory(two, 44, 2), Result::Refused);
    EXPECT_EQ(card.Memory()[44], 0xFF);
}

TEST(MemoryCardSle4404, ProtectedAreas) {
    Card4404 card;
    ASSERT_EQ(card.OpenUser(), Result::Ok);
    const uint8_t zero[] = {0x00, 0x00};
    EXPECT_EQ(card.WriteMemory(zero, 0, 1), Result::Protected);  // manufacturer code
    EXPECT_EQ(card.WriteMemory(zero, 1, 2), Result::Protected);
    EXPECT_EQ(card.WriteMemory(zero, 36, 2), Result::Protected);  // into the memory code
    EXPECT_EQ(card.Memory()[36], 0xFF);
    ASSERT_EQ(card.OpenMemory(), Result::Ok);
    EXPECT_EQ(card.WriteMemory(zero, 36, 2), Result::Ok);
    EXPECT_EQ(card.Erase(0, 2), Result::Protected);
}

TEST(MemoryCardSle4404, EraseNeedsTheMemoryCode) {
    Card4404 card;
    ASSERT_EQ(card.OpenUser(), Result::Ok);
    const uint8_t zero[4] = {};
    ASSERT_EQ(card.WriteMemory(zero, 42, 4), Result::Ok);
    EXPECT_EQ(card.Erase(42, 4), Result::Protected);
    EXPECT_EQ(card.Read(42, 4), (std::vector<uint8_t>(4, 0x00)));
    ASSERT_EQ(card.OpenMemory(), Result::Ok);
    EXPECT_EQ(card.Erase(43, 2), Result::Ok);
    EXPECT_EQ(card.Read(42, 4), (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(card.Erase(50, 2), Result::BadArgument);
    EXPECT_EQ(card.Erase(51, 1), Result::BadArgument);
    EXPECT_EQ(card.Erase(0xFFFFFFFF, 2), Result::BadArgument);
}

TEST(MemoryCardSle4404, CodesBlockAndTheUserCounterCanBeErased) {
    Card4404 card;
    const Result expected[] = {Result::WrongCode, Result::WrongCode, Result::WrongCode,
                               Result::Blocked, Result::Blocked};
    for (Result status : expected) {
        EXPECT_EQ(card.VerifyUserCode(0x00, 0x00), status);
    }
    EXPECT_EQ(card.OpenUser(), Result::Blocked);
    EXPECT_EQ(card.Memory()[10], 0x00);

    // The issuer gives the attempts back by erasing the counter.
    ASSERT_EQ(card.OpenMemory(), Result::Ok);
    ASSERT_EQ(card.Erase(10, 1), Result::Ok);
    EXPECT_EQ(card.OpenUser(), Result::Ok);
    EXPECT_EQ(card.UserAttemptsLeft(), 4);

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(card.VerifyMemoryCode(0, 0, 0, 0), Result::WrongCode);
    }
    EXPECT_FALSE(card.MemoryCodeVerified());
    EXPECT_EQ(card.VerifyMemoryCode(0, 0, 0, 0), Result::Blocked);
    EXPECT_EQ(card.OpenMemory(), Result::Blocked);
}

TEST(MemoryCardSle4404, RangesAndNullPointers) {
    Card4404 card;
    ASSERT_EQ(card.OpenUser(), Result::Ok);
    uint8_t buffer[4] = {0x5C, 0x5C, 0x5C, 0x5C};
    uint32_t length = 4;
    EXPECT_EQ(card.ReadMemory(buffer, 51, &length), Result::BadArgument);
    EXPECT_EQ(card.ReadMemory(nullptr, 0, &length), Result::BadArgument);
    EXPECT_EQ(card.ReadUser(buffer, 0, nullptr), Result::BadArgument);
    EXPECT_EQ(card.WriteMemory(nullptr, 20, 1), Result::BadArgument);
    EXPECT_EQ(card.WriteUser(nullptr, 0, 1), Result::BadArgument);
    EXPECT_EQ(card.WriteMemory(buffer, 48, 4), Result::BadArgument);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(buffer[0], 0x5C);
    ASSERT_EQ(card.ReadMemory(buffer, 49, &length), Result::Ok);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(buffer[2], 0x5C);
}

}  // namespace
