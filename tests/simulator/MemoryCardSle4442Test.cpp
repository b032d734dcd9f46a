// SLE4432/SLE4442: main memory, protection bits, the PSC with its error counter.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "Sle4442Card.h"
#include "ResultText.h"

namespace {

using sim::Result;

using sim::Sle4442Card;

constexpr std::array<uint8_t, 3> kPsc = {0x12, 0x34, 0x56};

// An SLE4442 with kPsc, verified.
struct Verified4442 : Sle4442Card {
    Verified4442() : Sle4442Card(Kind::Sle4442, kPsc) {
        EXPECT_EQ(Verify(kPsc[0], kPsc[1], kPsc[2]), Result::Ok);
    }
};

std::vector<uint8_t> ReadMain(const Sle4442Card& card, uint32_t address, uint32_t length) {
    std::vector<uint8_t> buffer(length);
    EXPECT_EQ(card.ReadMain(buffer.data(), address, &length), Result::Ok);
    buffer.resize(length);
    return buffer;
}

std::array<uint8_t, 4> Security(const Sle4442Card& card) {
    std::array<uint8_t, 4> security{};
    EXPECT_EQ(card.ReadSecurity(security.data()), Result::Ok);
    return security;
}

TEST(MemoryCardSle4442, FreshCardLooksLikeTheChip) {
    const Sle4442Card card;
    EXPECT_EQ(card.Model(), "SLE4442");
    EXPECT_EQ(card.Protocols(), 0x10u);
    const std::vector<uint8_t> main = ReadMain(card, 0, 256);
    ASSERT_EQ(main.size(), 256u);
    EXPECT_EQ(card.Atr(), std::vector<uint8_t>(main.begin(), main.begin() + 4));
    EXPECT_EQ(card.Atr().size(), 4u);
    for (size_t i = 32; i < main.size(); ++i) {
        ASSERT_EQ(main[i], 0xFF) << "byte " << i;
    }
    std::array<uint8_t, 4> protect{};
    EXPECT_EQ(card.ReadProtect(protect.data()), Result::Ok);
    EXPECT_EQ(protect, (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    // The PSC does not show before it is verified.
    EXPECT_EQ(Security(card), (std::array<uint8_t, 4>{0x07, 0x00, 0x00, 0x00}));
    EXPECT_EQ(card.Psc(), Sle4442Card::kDefaultPsc);
}

TEST(MemoryCardSle4442, DefaultPscOpensAFreshCard) {
    Sle4442Card card;
    const auto& psc = Sle4442Card::kDefaultPsc;
    EXPECT_EQ(card.Verify(psc[0], psc[1], psc[2]), Result::Ok);
    const uint8_t data[] = {0xAB};
    EXPECT_EQ(card.WriteMain(data, 100, 1), Result::Ok);
    EXPECT_EQ(card.Main()[100], 0xAB);
}

TEST(MemoryCardSle4442, EveryWriteNeedsThePsc) {
    Sle4442Card card(Sle4442Card::Kind::Sle4442, kPsc);
    const uint8_t data[] = {0x00, 0x00};
    const struct {
        const char* name;
        std::function<Result()> write;
    } writes[] = {
        {"main", [&] { return card.WriteMain(data, 40, 2); }},
        {"protect", [&] { return card.WriteProtect(card.Main().data() + 4, 4, 2); }},
        {"security", [&] { return card.WriteSecurity(data, 1, 2); }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.write(), Result::Protected);
    }
    EXPECT_EQ(card.Main()[40], 0xFF);
    EXPECT_FALSE(card.IsProtected(4));
    EXPECT_EQ(card.Psc(), kPsc);
}

TEST(MemoryCardSle4442, PscAttemptsAndBlocking) {
    struct Attempt {
        bool right;
        Result status;
        uint8_t counter;  // error counter afterwards
    };
    const struct {
        const char* name;
        std::vector<Attempt> attempts;
    } cases[] = {
        {"right at once", {{true, Result::Ok, 0x07}}},
        {"two wrong, then right restores three attempts",
         {{false, Result::WrongCode, 0x06},
          {false, Result::WrongCode, 0x04},
          {true, Result::Ok, 0x07}}},
        {"third wrong blocks, right no longer helps",
         {{false, Result::WrongCode, 0x06},
          {false, Result::WrongCode, 0x04},
          {false, Result::Blocked, 0x00},
          {true, Result::Blocked, 0x00}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sle4442Card card(Sle4442Card::Kind::Sle4442, kPsc);
        for (const Attempt& a : c.attempts) {
            const uint8_t last = a.right ? kPsc[2] : static_cast<uint8_t>(kPsc[2] ^ 1);
            EXPECT_EQ(card.Verify(kPsc[0], kPsc[1], last), a.status);
            EXPECT_EQ(card.ErrorCounter(), a.counter);
            EXPECT_EQ(Security(card)[0], a.counter);
            EXPECT_EQ(card.Verified(), a.status == Result::Ok);
        }
    }
}

TEST(MemoryCardSle4442, WrongPscEndsAnEarlierVerification) {
    Verified4442 card;
    EXPECT_EQ(card.Verify(0, 0, 0), Result::WrongCode);
    const uint8_t data[] = {0x01};
    EXPECT_EQ(card.WriteMain(data, 64, 1), Result::Protected);
}

TEST(MemoryCardSle4442, ResetLosesOnlyTheVerification) {
    Verified4442 card;
    const uint8_t data[] = {0x5A, 0xA5};
    ASSERT_EQ(card.WriteMain(data, 200, 2), Result::Ok);
    ASSERT_EQ(card.WriteProtect(card.Main().data() + 10, 10, 1), Result::Ok);
    ASSERT_EQ(card.Verify(0, 0, 0), Result::WrongCode);
    ASSERT_EQ(card.Verify(kPsc[0], kPsc[1], kPsc[2]), Result::Ok);
    EXPECT_EQ(Security(card), (std::array<uint8_t, 4>{0x07, 0x12, 0x34, 0x56}));

    card.Reset();
    EXPECT_FALSE(card.Verified());
    EXPECT_EQ(ReadMain(card, 200, 2), (std::vector<uint8_t>{0x5A, 0xA5}));
    EXPECT_TRUE(card.IsProtected(10));
    EXPECT_EQ(Security(card), (std::array<uint8_t, 4>{0x07, 0x00, 0x00, 0x00}));
    EXPECT_EQ(card.WriteMain(data, 200, 2), Result::Protected);
}

TEST(MemoryCardSle4442, ProtectionBurnsOnlyMatchingBytes) {
    Verified4442 card;
    const uint8_t header[] = {0x11, 0x22, 0x33};
    ASSERT_EQ(card.WriteMain(header, 8, 3), Result::Ok);

    // A byte that differs from the memory refuses the whole call.
    const uint8_t wrong[] = {0x11, 0x99, 0x33};
    EXPECT_EQ(card.WriteProtect(wrong, 8, 3), Result::Refused);
    for (uint32_t a = 8; a < 11; ++a) {
        EXPECT_FALSE(card.IsProtected(a)) << a;
    }

    EXPECT_EQ(card.WriteProtect(header, 8, 3), Result::Ok);
    const uint8_t first[] = {card.Main()[0]};
    EXPECT_EQ(card.WriteProtect(first, 0, 1), Result::Ok);
    std::array<uint8_t, 4> protect{};
    ASSERT_EQ(card.ReadProtect(protect.data()), Result::Ok);
    // Bytes 0, 8, 9 and 10: bit 0 of byte 0, bits 0..2 of byte 1; 0 = protected.
    EXPECT_EQ(protect, (std::array<uint8_t, 4>{0xFE, 0xF8, 0xFF, 0xFF}));
    // Protecting again is harmless.
    EXPECT_EQ(card.WriteProtect(header, 8, 3), Result::Ok);
}

TEST(MemoryCardSle4442, ProtectedBytesRefuseTheWholeWrite) {
    Verified4442 card;
    ASSERT_EQ(card.WriteProtect(card.Main().data() + 31, 31, 1), Result::Ok);
    const uint8_t data[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(card.WriteMain(data, 29, 4), Result::Protected);
    EXPECT_EQ(ReadMain(card, 29, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    // Past the protected area the memory stays writable.
    EXPECT_EQ(card.WriteMain(data, 32, 4), Result::Ok);
    EXPECT_EQ(ReadMain(card, 32, 4), (std::vector<uint8_t>(data, data + 4)));
}

TEST(MemoryCardSle4442, SecurityWritesChangePscAndCounter) {
    Verified4442 card;
    const uint8_t newPsc[] = {0xA1, 0xB2, 0xC3};
    EXPECT_EQ(card.WriteSecurity(newPsc, 1, 3), Result::Ok);
    const uint8_t tooBig[] = {0x08};
    EXPECT_EQ(card.WriteSecurity(tooBig, 0, 1), Result::Refused);
    EXPECT_EQ(card.ErrorCounter(), 0x07);
    card.Reset();
    EXPECT_EQ(card.Verify(kPsc[0], kPsc[1], kPsc[2]), Result::WrongCode);
    EXPECT_EQ(card.Verify(0xA1, 0xB2, 0xC3), Result::Ok);
    const uint8_t counter[] = {0x03};
    EXPECT_EQ(card.WriteSecurity(counter, 0, 1), Result::Ok);
    EXPECT_EQ(card.AttemptsLeft(), 2);
}

TEST(MemoryCardSle4442, AddressesAndLengthsOutsideTheMemory) {
    Verified4442 card;
    uint8_t buffer[8] = {};
    const uint8_t data[8] = {};
    const struct {
        const char* name;
        std::function<Result()> call;
    } cases[] = {
        {"read at 256",
         [&] {
             uint32_t n = 1;
             return card.ReadMain(buffer, 256, &n);
         }},
        {"read at 2^32-1",
         [&] {
             uint32_t n = 8;
             return card.ReadMain(buffer, 0xFFFFFFFF, &n);
         }},
        {"write past 255", [&] { return card.WriteMain(data, 250, 7); }},
        {"write wrapping the address", [&] { return card.WriteMain(data, 0xFFFFFFFF, 2); }},
        {"protect past 31", [&] { return card.WriteProtect(data, 31, 2); }},
        {"protect at 32", [&] { return card.WriteProtect(data, 32, 1); }},
        {"security past 3", [&] { return card.WriteSecurity(data, 3, 2); }},
    };
    const std::array<uint8_t, 256> before = card.Main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), Result::BadArgument);
    }
    EXPECT_EQ(card.Main(), before);
    EXPECT_EQ(card.Psc(), kPsc);
}

TEST(MemoryCardSle4442, ReadsStayInsideTheCallersBuffer) {
    const Sle4442Card card;
    const struct {
        uint32_t address;
        uint32_t asked;
        uint32_t delivered;
    } cases[] = {{0, 3, 3}, {250, 10, 6}, {255, 1, 1}, {255, 256, 1}, {0, 0, 0}, {0, 256, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "address " << c.address << " asked " << c.asked);
        std::vector<uint8_t> buffer(c.asked + 4, 0x5C);
        uint32_t length = c.asked;
        ASSERT_EQ(card.ReadMain(buffer.data(), c.address, &length), Result::Ok);
        EXPECT_EQ(length, c.delivered);
        for (uint32_t i = c.delivered; i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], 0x5C) << "byte " << i << " written";
        }
    }
}

TEST(MemoryCardSle4442, NullPointersAreRefused) {
    Verified4442 card;
    uint8_t buffer[4] = {};
    uint32_t length = 4;
    EXPECT_EQ(card.ReadMain(nullptr, 0, &length), Result::BadArgument);
    EXPECT_EQ(card.ReadMain(buffer, 0, nullptr), Result::BadArgument);
    EXPECT_EQ(card.WriteMain(nullptr, 0, 1), Result::BadArgument);
    EXPECT_EQ(card.ReadProtect(nullptr), Result::BadArgument);
    EXPECT_EQ(card.WriteProtect(nullptr, 0, 1), Result::BadArgument);
    EXPECT_EQ(card.ReadSecurity(nullptr), Result::BadArgument);
    EXPECT_EQ(card.WriteSecurity(nullptr, 0, 1), Result::BadArgument);
    EXPECT_EQ(length, 4u);
}

TEST(MemoryCardSle4432, WritesFreelyAndHasNoSecurityMemory) {
    Sle4442Card card(Sle4442Card::Kind::Sle4432);
    EXPECT_EQ(card.Model(), "SLE4432");
    EXPECT_FALSE(card.HasPsc());
    const uint8_t data[] = {0x42};
    EXPECT_EQ(card.WriteMain(data, 5, 1), Result::Ok);
    EXPECT_EQ(card.Main()[5], 0x42);
    EXPECT_EQ(card.WriteProtect(data, 5, 1), Result::Ok);
    EXPECT_EQ(card.WriteMain(data, 5, 1), Result::Protected);

    uint8_t security[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(card.ReadSecurity(security), Result::NotOnThisChip);
    EXPECT_EQ(security[0], 0xEE);
    EXPECT_EQ(card.WriteSecurity(data, 0, 1), Result::NotOnThisChip);
    EXPECT_EQ(card.Verify(0xFF, 0xFF, 0xFF), Result::NotOnThisChip);
}

}  // namespace
