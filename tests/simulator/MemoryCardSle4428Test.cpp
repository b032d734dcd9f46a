// SLE4418/SLE4428: a protect bit per byte, writes with protect bit, protection by data
// comparison, the 2-byte PSC with eight attempts.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "Sle4428Card.h"
#include "ResultText.h"

namespace {

using sim::Result;

using sim::Sle4428Card;

constexpr std::array<uint8_t, 2> kPsc = {0x4B, 0x1D};

struct Verified4428 : Sle4428Card {
    Verified4428() : Sle4428Card(Kind::Sle4428, kPsc) {
        EXPECT_EQ(Verify(kPsc[0], kPsc[1]), Result::Ok);
    }
};

struct WithProtect {
    std::vector<uint8_t> data;
    std::vector<uint8_t> bits;
};

WithProtect ReadWithProtect(const Sle4428Card& card, uint32_t address, uint32_t length) {
    WithProtect read{std::vector<uint8_t>(length), std::vector<uint8_t>(length)};
    EXPECT_EQ(card.ReadWithProtect(read.data.data(), read.bits.data(), address, &length),
              Result::Ok);
    read.data.resize(length);
    read.bits.resize(length);
    return read;
}

TEST(MemoryCardSle4428, FreshCardHidesItsPsc) {
    const Sle4428Card card(Sle4428Card::Kind::Sle4428, kPsc);
    EXPECT_EQ(card.Model(), "SLE4428");
    EXPECT_EQ(card.Protocols(), 0x10u);
    const WithProtect all = ReadWithProtect(card, 0, 1024);
    ASSERT_EQ(all.data.size(), 1024u);
    EXPECT_EQ(card.Atr(), std::vector<uint8_t>(all.data.begin(), all.data.begin() + 4));
    EXPECT_EQ(all.data[1021], 0xFF);  // eight attempts
    EXPECT_EQ(all.data[1022], 0x00);
    EXPECT_EQ(all.data[1023], 0x00);
    EXPECT_EQ(all.data[500], 0xFF);
    EXPECT_EQ(all.bits, std::vector<uint8_t>(1024, Sle4428Card::kWritableByte));
    EXPECT_EQ(card.AttemptsLeft(), 8);
}

TEST(MemoryCardSle4428, VerifiedPscShowsAndCanBeChanged) {
    Verified4428 card;
    uint8_t psc[2] = {};
    uint32_t length = 2;
    ASSERT_EQ(card.ReadMain(psc, 1022, &length), Result::Ok);
    EXPECT_EQ(psc[0], kPsc[0]);
    EXPECT_EQ(psc[1], kPsc[1]);
    const uint8_t newPsc[] = {0x00, 0x01};
    ASSERT_EQ(card.WriteMain(newPsc, 1022, 2), Result::Ok);
    card.Reset();
    EXPECT_EQ(card.Verify(kPsc[0], kPsc[1]), Result::WrongCode);
    EXPECT_EQ(card.Verify(0x00, 0x01), Result::Ok);
}

TEST(MemoryCardSle4428, EightAttemptsThenBlocked) {
    for (int wrong = 0; wrong <= 8; ++wrong) {
        SCOPED_TRACE(testing::Message() << wrong << " wrong attempts first");
        Sle4428Card card(Sle4428Card::Kind::Sle4428, kPsc);
        for (int i = 1; i <= wrong; ++i) {
            const Result expected = i < 8 ? Result::WrongCode : Result::Blocked;
            EXPECT_EQ(card.Verify(kPsc[0], 0x00), expected);
            EXPECT_EQ(card.AttemptsLeft(), 8 - i);
        }
        if (wrong < 8) {
            EXPECT_EQ(card.Verify(kPsc[0], kPsc[1]), Result::Ok);
            EXPECT_EQ(card.ErrorCounter(), 0xFF);
        } else {
            EXPECT_EQ(card.Verify(kPsc[0], kPsc[1]), Result::Blocked);
            EXPECT_FALSE(card.Verified());
        }
    }
}

TEST(MemoryCardSle4428, WritesNeedThePsc) {
    Sle4428Card card(Sle4428Card::Kind::Sle4428, kPsc);
    const uint8_t data[] = {0xFF, 0xFF};
    const struct {
        const char* name;
        std::function<Result()> write;
    } writes[] = {
        {"main", [&] { return card.WriteMain(data, 16, 2); }},
        {"with protect", [&] { return card.WriteWithProtect(data, 16, 2); }},
        {"protect compare", [&] { return card.WriteProtectCompare(data, 16, 2); }},
        {"error counter", [&] { return card.WriteMain(data, 1021, 1); }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.write(), Result::Protected);
    }
    EXPECT_FALSE(card.IsProtected(16));
    EXPECT_FALSE(card.IsProtected(17));
}

TEST(MemoryCardSle4428, WriteWithProtectLocksTheBytes) {
    Verified4428 card;
    const uint8_t data[] = {0x0A, 0x0B, 0x0C};
    ASSERT_EQ(card.WriteWithProtect(data, 16, 3), Result::Ok);
    const WithProtect read = ReadWithProtect(card, 15, 5);
    EXPECT_EQ(read.data, (std::vector<uint8_t>{0xFF, 0x0A, 0x0B, 0x0C, 0xFF}));
    EXPECT_EQ(read.bits, (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00, 0x01}));

    // A write touching one protected byte changes nothing at all.
    const uint8_t other[] = {0x11, 0x22};
    EXPECT_EQ(card.WriteMain(other, 15, 2), Result::Protected);
    EXPECT_EQ(card.WriteWithProtect(other, 18, 2), Result::Protected);
    EXPECT_EQ(ReadWithProtect(card, 15, 5).data, read.data);
    EXPECT_FALSE(card.IsProtected(19));
}

TEST(MemoryCardSle4428, ProtectBitsByDataComparison) {
    Verified4428 card;
    const uint8_t data[] = {0x21, 0x43, 0x65};
    ASSERT_EQ(card.WriteMain(data, 100, 3), Result::Ok);

    const uint8_t differs[] = {0x21, 0x43, 0x66};
    EXPECT_EQ(card.WriteProtectCompare(differs, 100, 3), Result::Refused);
    EXPECT_EQ(ReadWithProtect(card, 100, 3).bits, (std::vector<uint8_t>{0x01, 0x01, 0x01}));

    EXPECT_EQ(card.WriteProtectCompare(data, 100, 3), Result::Ok);
    const WithProtect read = ReadWithProtect(card, 100, 3);
    EXPECT_EQ(read.data, (std::vector<uint8_t>(data, data + 3)));
    EXPECT_EQ(read.bits, (std::vector<uint8_t>{0x00, 0x00, 0x00}));
    // Comparison leaves the data as it was; the bytes stay protected after a reset.
    card.Reset();
    EXPECT_TRUE(card.IsProtected(101));
}

// The chip's protect bit: 0 once the byte is protected for good, 1 while it may be written;
// on both chips and whichever command protected the byte.
TEST(MemoryCardSle4428, ProtectBitIsZeroForAProtectedByte) {
    using Kind = Sle4428Card::Kind;
    const uint8_t data[] = {0x0A, 0x0B, 0x0C};
    const struct {
        const char* name;
        Kind kind;
        Result (*protect)(Sle4428Card&, const uint8_t*);  // bytes 16 to 18, or none
        std::vector<uint8_t> bits;                        // of bytes 15 to 19
    } cases[] = {
        {"SLE4418 fresh", Kind::Sle4418, nullptr, {0x01, 0x01, 0x01, 0x01, 0x01}},
        {"SLE4418 write with protect",
         Kind::Sle4418,
         [](Sle4428Card& c, const uint8_t* d) { return c.WriteWithProtect(d, 16, 3); },
         {0x01, 0x00, 0x00, 0x00, 0x01}},
        {"SLE4428 write with protect",
         Kind::Sle4428,
         [](Sle4428Card& c, const uint8_t* d) { return c.WriteWithProtect(d, 16, 3); },
         {0x01, 0x00, 0x00, 0x00, 0x01}},
        {"SLE4428 write, then protect by comparison",
         Kind::Sle4428,
         [](Sle4428Card& c, const uint8_t* d) {
             const Result written = c.WriteMain(d, 16, 3);
             return written != Result::Ok ? written : c.WriteProtectCompare(d, 16, 3);
         },
         {0x01, 0x00, 0x00, 0x00, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sle4428Card card(c.kind, kPsc);
        if (card.HasPsc()) {
            ASSERT_EQ(card.Verify(kPsc[0], kPsc[1]), Result::Ok);
        }
        if (c.protect != nullptr) {
            ASSERT_EQ(c.protect(card, data), Result::Ok);
        }
        EXPECT_EQ(ReadWithProtect(card, 15, 5).bits, c.bits);
        for (uint32_t a = 15; a < 20; ++a) EXPECT_EQ(card.IsProtected(a), c.bits[a - 15] == 0x00);
    }
}

TEST(MemoryCardSle4428, RangesAndBuffers) {
    Verified4428 card;
    const uint8_t data[4] = {};
    for (const auto& [address, length] :
         std::initializer_list<std::pair<uint32_t, uint32_t>>{{1024, 1}, {1021, 4}, {0, 1025}}) {
        SCOPED_TRACE(testing::Message() << address << "+" << length);
        EXPECT_EQ(card.WriteMain(data, address, length), Result::BadArgument);
        EXPECT_EQ(card.WriteWithProtect(data, address, length), Result::BadArgument);
        EXPECT_EQ(card.WriteProtectCompare(data, address, length), Result::BadArgument);
    }
    std::vector<uint8_t> buffer(12, 0x5C);
    std::vector<uint8_t> bits(12, 0x5C);
    uint32_t length = 10;
    ASSERT_EQ(card.ReadWithProtect(buffer.data(), bits.data(), 1020, &length), Result::Ok);
    EXPECT_EQ(length, 4u);
    for (size_t i = 4; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], 0x5C) << i;
        EXPECT_EQ(bits[i], 0x5C) << i;
    }
    length = 1;
    EXPECT_EQ(card.ReadMain(buffer.data(), 1024, &length), Result::BadArgument);
    EXPECT_EQ(card.ReadWithProtect(buffer.data(), nullptr, 0, &length), Result::BadArgument);
    EXPECT_EQ(card.ReadWithProtect(nullptr, bits.data(), 0, &length), Result::BadArgument);
    EXPECT_EQ(card.ReadWithProtect(buffer.data(), bits.data(), 0, nullptr), Result::BadArgument);
    EXPECT_EQ(card.WriteProtectCompare(nullptr, 0, 1), Result::BadArgument);
    EXPECT_EQ(length, 1u);
}

TEST(MemoryCardSle4418, NoPscAndPlainLastBytes) {
    Sle4428Card card(Sle4428Card::Kind::Sle4418);
    EXPECT_EQ(card.Model(), "SLE4418");
    EXPECT_EQ(card.Verify(0xFF, 0xFF), Result::NotOnThisChip);
    const uint8_t data[] = {0x01, 0x02, 0x03};
    EXPECT_EQ(card.WriteMain(data, 1021, 3), Result::Ok);
    uint8_t read[3] = {};
    uint32_t length = 3;
    ASSERT_EQ(card.ReadMain(read, 1021, &length), Result::Ok);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 3), std::vector<uint8_t>(data, data + 3));
    EXPECT_EQ(card.WriteProtectCompare(data, 1021, 3), Result::Ok);
    EXPECT_EQ(card.WriteMain(data, 1023, 1), Result::Protected);
}

}  // namespace
