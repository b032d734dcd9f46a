// SLE4406/4436/5536: counter stages that only count down, the reload from the next stage,
// the transport code before personalisation writes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Sle4436Card.h"
#include "ResultText.h"

namespace {

using sim::Result;

using sim::Sle4436Card;

constexpr std::array<uint8_t, 3> kTransport = {0x0A, 0x0B, 0x0C};

std::array<uint8_t, 5> Stages(const Sle4436Card& card) {
    std::array<uint8_t, 5> stages{};
    EXPECT_EQ(card.ReadCounter(stages.data()), Result::Ok);
    return stages;
}

std::vector<uint8_t> Read(const Sle4436Card& card, uint32_t address, uint32_t length) {
    std::vector<uint8_t> buffer(length);
    EXPECT_EQ(card.ReadMemory(buffer.data(), address, &length), Result::Ok);
    buffer.resize(length);
    return buffer;
}

TEST(MemoryCardSle4436, ModelsOfTheFamily) {
    const struct {
        Sle4436Card::Kind kind;
        const char* model;
        bool transport;
    } kinds[] = {{Sle4436Card::Kind::Sle4406, "SLE4406", false},
                 {Sle4436Card::Kind::Sle4436, "SLE4436", true},
                 {Sle4436Card::Kind::Sle5536, "SLE5536", true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.model);
        Sle4436Card card(k.kind, Sle4436Card::kFreshCounter, kTransport);
        EXPECT_EQ(card.Model(), k.model);
        EXPECT_EQ(card.Protocols(), 0x10u);
        EXPECT_EQ(card.Atr().size(), 4u);
        EXPECT_EQ(Read(card, 0, 48).size(), 48u);
        EXPECT_EQ(card.HasTransportCode(), k.transport);
        // Personalisation: open on the SLE4406, closed until the code on the others.
        const uint8_t id[] = {0x77};
        EXPECT_EQ(card.WriteMemory(id, 20, 1), k.transport ? Result::Protected : Result::Ok);
        EXPECT_EQ(card.VerifyTransport(kTransport[0], kTransport[1], kTransport[2]),
                  k.transport ? Result::Ok : Result::NotOnThisChip);
        EXPECT_EQ(card.WriteMemory(id, 20, 1), Result::Ok);
        EXPECT_EQ(card.Memory()[20], 0x77);
    }
}

TEST(MemoryCardSle4436, TransportCodeAttempts) {
    Sle4436Card card(Sle4436Card::Kind::Sle4436, Sle4436Card::kFreshCounter, kTransport);
    EXPECT_EQ(Read(card, 13, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(card.VerifyTransport(0, 0, 0), Result::WrongCode);
    EXPECT_EQ(card.VerifyTransport(0, 0, 0), Result::WrongCode);
    EXPECT_EQ(card.TransportAttemptsLeft(), 1);
    EXPECT_EQ(card.VerifyTransport(kTransport[0], kTransport[1], kTransport[2]), Result::Ok);
    EXPECT_EQ(card.TransportAttemptsLeft(), 3);
    EXPECT_EQ(Read(card, 13, 3), (std::vector<uint8_t>(kTransport.begin(), kTransport.end())));
    card.Reset();
    EXPECT_FALSE(card.TransportVerified());
    for (Result status : {Result::WrongCode, Result::WrongCode, Result::Blocked, Result::Blocked}) {
        EXPECT_EQ(card.VerifyTransport(1, 2, 3), status);
    }
    EXPECT_EQ(card.VerifyTransport(kTransport[0], kTransport[1], kTransport[2]), Result::Blocked);
}

TEST(MemoryCardSle4436, ManufacturerCodeNeverChanges) {
    Sle4436Card card(Sle4436Card::Kind::Sle4406);
    const uint8_t data[] = {0x00, 0x00};
    EXPECT_EQ(card.WriteMemory(data, 0, 2), Result::Protected);
    EXPECT_EQ(card.WriteMemory(data, 1, 2), Result::Protected);
    EXPECT_EQ(card.Memory()[2], 0xFF);
}

TEST(MemoryCardSle4436, CounterStagesOnlyCountDown) {
    const struct {
        uint8_t before;
        uint8_t write;
        Result status;
        uint8_t after;
    } cases[] = {
        {0xFF, 0x0F, Result::Ok, 0x0F},
        {0x0F, 0x0F, Result::Ok, 0x0F},
        {0x0F, 0x07, Result::Ok, 0x07},
        {0x07, 0x0F, Result::Protected, 0x07},  // a higher value
        {0x07, 0x08, Result::Protected, 0x07},  // fewer units, but sets a bit
        {0x07, 0x00, Result::Ok, 0x00},
    };
    for (uint8_t stage = 0; stage < 5; ++stage) {
        // No transport code needed: spending units is what the card is for.
        Sle4436Card card(Sle4436Card::Kind::Sle4436, Sle4436Card::kFreshCounter, kTransport);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "stage " << int{stage} << std::hex << " "
                                            << int{c.before} << " <- " << int{c.write});
            ASSERT_EQ(Stages(card)[stage], c.before);
            const uint32_t value = card.CounterValue();
            EXPECT_EQ(card.WriteCounter(stage, c.write), c.status);
            EXPECT_EQ(Stages(card)[stage], c.after);
            EXPECT_LE(card.CounterValue(), value);
        }
    }
    Sle4436Card card;
    EXPECT_EQ(card.WriteCounter(5, 0x00), Result::BadArgument);
    // The memory write of a counter byte keeps the same rule.
    const uint8_t up[] = {0x00};
    ASSERT_EQ(card.WriteCounter(2, 0x00), Result::Ok);
    const uint8_t refill[] = {0xFF};
    EXPECT_EQ(card.WriteMemory(refill, 10, 1), Result::Protected);
    EXPECT_EQ(card.WriteMemory(up, 11, 1), Result::Ok);
    EXPECT_EQ(Stages(card), (std::array<uint8_t, 5>{0xFF, 0xFF, 0x00, 0x00, 0xFF}));
}

TEST(MemoryCardSle4436, ReloadCarriesFromTheNextStage) {
    const struct {
        uint8_t address;
        std::array<uint8_t, 5> before;
        Result status;
        std::array<uint8_t, 5> after;
    } cases[] = {
        {0, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}, Result::Ok, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF}},
        {9, {0xFF, 0x00, 0x0F, 0x00, 0x00}, Result::Ok, {0xFF, 0xFF, 0x0D, 0x00, 0x00}},
        {31, {0xFF, 0xFF, 0xFF, 0x00, 0x80}, Result::Ok, {0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
        // Units left in the stage are lost, never gained.
        {0, {0x03, 0x01, 0x00, 0x00, 0x00}, Result::Ok, {0xFF, 0x00, 0x00, 0x00, 0x00}},
        // That unit of the next stage is spent already.
        {1, {0x00, 0xFD, 0x00, 0x00, 0x00}, Result::Protected, {0x00, 0xFD, 0, 0, 0}},
        {32, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}, Result::BadArgument, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {255, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}, Result::BadArgument, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "reload at " << int{c.address});
        Sle4436Card card(Sle4436Card::Kind::Sle4436, c.before, kTransport);
        const uint32_t value = card.CounterValue();
        EXPECT_EQ(card.ReloadCounter(c.address), c.status);
        EXPECT_EQ(Stages(card), c.after);
        EXPECT_LE(card.CounterValue(), value);
    }
}

TEST(MemoryCardSle4436, ReloadOfAnEmptyStageKeepsTheValue) {
    // One unit of stage 1 is worth a full stage 0.
    Sle4436Card card(Sle4436Card::Kind::Sle4436, {0x00, 0x01, 0x01, 0, 0}, kTransport);
    EXPECT_EQ(card.CounterValue(), 8u + 64u);
    ASSERT_EQ(card.ReloadCounter(0), Result::Ok);
    EXPECT_EQ(card.CounterValue(), 8u + 64u);
    ASSERT_EQ(card.WriteCounter(0, 0x00), Result::Ok);
    ASSERT_EQ(card.ReloadCounter(8), Result::Ok);  // stage 2's unit into stage 1
    EXPECT_EQ(Stages(card), (std::array<uint8_t, 5>{0x00, 0xFF, 0x00, 0x00, 0x00}));
    EXPECT_EQ(card.CounterValue(), 64u);
}

TEST(MemoryCardSle4436, RangesAndBuffers) {
    Sle4436Card card(Sle4436Card::Kind::Sle4406);
    std::vector<uint8_t> buffer(16, 0x5C);
    uint32_t length = 10;
    ASSERT_EQ(card.ReadMemory(buffer.data(), 44, &length), Result::Ok);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(buffer[4], 0x5C);
    length = 1;
    EXPECT_EQ(card.ReadMemory(buffer.data(), 48, &length), Result::BadArgument);
    EXPECT_EQ(card.ReadMemory(nullptr, 0, &length), Result::BadArgument);
    EXPECT_EQ(card.ReadMemory(buffer.data(), 0, nullptr), Result::BadArgument);
    EXPECT_EQ(card.ReadCounter(nullptr), Result::BadArgument);
    EXPECT_EQ(card.WriteMemory(nullptr, 20, 1), Result::BadArgument);
    EXPECT_EQ(card.WriteMemory(buffer.data(), 40, 9), Result::BadArgument);
    EXPECT_EQ(length, 1u);
    std::array<uint8_t, 6> counter;
    counter.fill(0x5C);
    ASSERT_EQ(card.ReadCounter(counter.data()), Result::Ok);
    EXPECT_EQ(counter[5], 0x5C);
}

}  // namespace
