// The storage-card commands (class FF) that every memory-card model answers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "I2cCard.h"
#include "MemoryCardModels.h"
#include "Sle4404Card.h"
#include "Sle4428Card.h"
#include "Sle4436Card.h"
#include "Sle4442Card.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Sw(const Bytes& response) {
    return {response.end() - 2, response.end()};
}

struct ModelSize {
    const char* model;
    uint32_t size;
};

constexpr ModelSize kSizes[] = {
    {"SLE4432", 256},          {"SLE4442", 256},
    {"SLE4418", 1024},         {"SLE4428", 1024},
    {"SLE4404", 51},           {"SLE4406", 48},
    {"SLE4436", 48},           {"SLE5536", 48},
    {"I2C EEPROM 24C02", 256}, {"I2C EEPROM 24C64", 8192},
};

TEST(MemoryCardApdu, EveryModelAnswersTheStorageCommands) {
    for (const ModelSize& m : kSizes) {
        SCOPED_TRACE(m.model);
        std::shared_ptr<sim::Card> card;
        for (const sim::MemoryCardModel& model : sim::MemoryCardModels()) {
            if (std::string(model.name) == m.model) card = model.make();
        }
        ASSERT_NE(card, nullptr);
        const Bytes head = card->Transmit({0xFF, 0xB0, 0x00, 0x00, 0x04}, 1);
        ASSERT_EQ(head.size(), 6u);
        EXPECT_EQ(Sw(head), (Bytes{0x90, 0x00}));

        // Past the end: what there is, then 62 82.
        const auto last = static_cast<uint8_t>(m.size - 2);
        const Bytes tail =
            card->Transmit({0xFF, 0xB0, static_cast<uint8_t>((m.size - 2) >> 8), last, 0x10}, 1);
        EXPECT_EQ(tail.size(), 4u);
        EXPECT_EQ(Sw(tail), (Bytes{0x62, 0x82}));
        const Bytes outside = card->Transmit(
            {0xFF, 0xB0, static_cast<uint8_t>(m.size >> 8), static_cast<uint8_t>(m.size), 1}, 1);
        EXPECT_EQ(outside, (Bytes{0x6B, 0x00}));

        EXPECT_EQ(card->Transmit({0x00, 0xA4, 0x04, 0x00}, 1), (Bytes{0x6E, 0x00}));
        EXPECT_EQ(card->Transmit({0xFF, 0xCA, 0x00, 0x00, 0x00}, 1), (Bytes{0x6D, 0x00}));
        EXPECT_EQ(card->Transmit({0xFF, 0xB0}, 1), (Bytes{0x67, 0x00}));
        EXPECT_EQ(card->Transmit({0xFF, 0xD6, 0x00, 0x10, 0x03, 0x01}, 1), (Bytes{0x67, 0x00}));
    }
}

TEST(MemoryCardApdu, Sle4442PscOverApdus) {
    sim::Sle4442Card card;
    const Bytes update = {0xFF, 0xD6, 0x00, 0x40, 0x02, 0xCA, 0xFE};
    EXPECT_EQ(card.Transmit(update, 1), (Bytes{0x69, 0x82}));
    EXPECT_EQ(card.Transmit({0xFF, 0x20, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}, 1),
              (Bytes{0x63, 0xC2}));
    EXPECT_EQ(card.Transmit({0xFF, 0x20, 0x00, 0x00, 0x02, 0xFF, 0xFF}, 1), (Bytes{0x6A, 0x80}));
    EXPECT_EQ(card.ErrorCounter(), 0x06);  // a code of the wrong size costs no attempt
    EXPECT_EQ(card.Transmit({0xFF, 0x20, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF}, 1),
              (Bytes{0x90, 0x00}));
    EXPECT_EQ(card.Transmit(update, 1), (Bytes{0x90, 0x00}));
    EXPECT_EQ(card.Transmit({0xFF, 0xB0, 0x00, 0x40, 0x02}, 1), (Bytes{0xCA, 0xFE, 0x90, 0x00}));
    for (int i = 0; i < 2; ++i) {
        card.Transmit({0xFF, 0x20, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03}, 1);
    }
    EXPECT_EQ(card.Transmit({0xFF, 0x20, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03}, 1),
              (Bytes{0x69, 0x83}));
}

TEST(MemoryCardApdu, VerifyReachesEachModelsCode) {
    sim::Sle4428Card sle4428;
    sim::Sle4404Card sle4404;
    sim::Sle4436Card sle4436;
    sim::Sle4436Card sle4406(sim::Sle4436Card::Kind::Sle4406);
    sim::Sle4442Card sle4432(sim::Sle4442Card::Kind::Sle4432);
    sim::I2cCard i2c;
    const struct {
        const char* name;
        sim::Card& card;
        Bytes command;
        Bytes response;
    } cases[] = {
        {"SLE4428 PSC", sle4428, {0xFF, 0x20, 0x00, 0x00, 0x02, 0x00, 0x00}, {0x63, 0xC7}},
        {"SLE4404 user code", sle4404, {0xFF, 0x20, 0x00, 0x00, 0x02, 0xFF, 0xFF}, {0x90, 0x00}},
        {"SLE4404 memory code", sle4404, {0xFF, 0x20, 0x00, 0x00, 0x04, 0, 0, 0, 0}, {0x63, 0xC3}},
        {"SLE4436 transport",
         sle4436,
         {0xFF, 0x20, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF},
         {0x90, 0x00}},
        {"SLE4406 has none",
         sle4406,
         {0xFF, 0x20, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF},
         {0x6A, 0x81}},
        {"SLE4432 has none",
         sle4432,
         {0xFF, 0x20, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF},
         {0x6A, 0x81}},
        {"I2C has none", i2c, {0xFF, 0x20, 0x00, 0x00, 0x02, 0xFF, 0xFF}, {0x6A, 0x81}},
        {"P1P2 not 0000", sle4428, {0xFF, 0x20, 0x00, 0x01, 0x02, 0xFF, 0xFF}, {0x6B, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.card.Transmit(c.command, 1), c.response);
    }
    EXPECT_TRUE(sle4404.UserCodeVerified());
    EXPECT_EQ(sle4404.MemoryAttemptsLeft(), 3);
    EXPECT_TRUE(sle4436.TransportVerified());
}

}  // namespace
