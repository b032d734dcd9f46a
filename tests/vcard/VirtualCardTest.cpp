// The virtual card's answers to the vpcd driver, over a scripted card model.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "VirtualCard.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ScriptedModel final : public sim::Card {
  public:
    ScriptedModel(uint32_t offered, Bytes atr) : protocols_(offered), atr_(std::move(atr)) {}
    std::string Model() const override { return "scripted"; }
    Bytes Atr() const override { return atr_; }
    uint32_t Protocols() const override { return protocols_; }
    void Reset() override { ++resets; }
    Bytes Transmit(const Bytes& command, uint32_t protocol) override {
        commands.push_back(command);
        protocols.push_back(protocol);
        return response;
    }

    int resets = 0;
    std::vector<Bytes> commands;
    std::vector<uint32_t> protocols;
    Bytes response = {0x90, 0x00};

  private:
    uint32_t protocols_;
    Bytes atr_;
};

const Bytes kAtr = {0x3B, 0x95, 0x13, 0x81, 0x01, 0x80, 0x73, 0xFF, 0x01, 0x00, 0x0B};

struct Fixture {
    explicit Fixture(uint32_t protocols = 2, Bytes atr = kAtr) {
        auto owned = std::make_shared<ScriptedModel>(protocols, std::move(atr));
        model = owned.get();
        card = std::make_unique<vcard::VirtualCard>(std::move(owned));
    }
    ScriptedModel* model;
    std::unique_ptr<vcard::VirtualCard> card;
};

TEST(VirtualCard, ControlBytes) {
    Fixture f;
    EXPECT_FALSE(f.card->Powered());
    EXPECT_EQ(f.card->Answer({vcard::kPowerOn}), std::nullopt);
    EXPECT_TRUE(f.card->Powered());
    EXPECT_EQ(f.model->resets, 1);
    EXPECT_EQ(f.card->Answer({vcard::kGetAtr}), kAtr);
    EXPECT_EQ(f.card->Answer({vcard::kReset}), std::nullopt);
    EXPECT_EQ(f.model->resets, 2);
    EXPECT_EQ(f.card->Answer({vcard::kPowerOff}), std::nullopt);
    EXPECT_FALSE(f.card->Powered());
    for (uint8_t unknown : std::initializer_list<uint8_t>{0x03, 0x05, 0xFF}) {
        EXPECT_EQ(f.card->Answer({unknown}), std::nullopt) << int{unknown};
    }
    EXPECT_EQ(f.card->Answer({}), std::nullopt);
    EXPECT_TRUE(f.model->commands.empty()) << "a control byte reached the card";
}

TEST(VirtualCard, ApduGoesToTheModelUnderItsProtocol) {
    const struct {
        uint32_t protocols;
        uint32_t driven;
    } cases[] = {{2, 2}, {3, 2}, {1, 1}, {0x10, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocols);
        Fixture f(c.protocols);
        f.model->response = {0x61, 0x08};
        const Bytes apdu = {0x00, 0x86, 0x00, 0x00, 0x08};
        EXPECT_EQ(f.card->Answer(apdu), (Bytes{0x61, 0x08}));
        ASSERT_EQ(f.model->commands, std::vector<Bytes>{apdu});
        EXPECT_EQ(f.model->protocols, std::vector<uint32_t>{c.driven});
    }
}

TEST(VirtualCard, NeverAnswersWithAnEmptyOrOversizeMessage) {
    for (const Bytes& broken : {Bytes{}, Bytes{0x90}, Bytes(0x10000, 0x00)}) {
        SCOPED_TRACE(broken.size());
        Fixture f;
        f.model->response = broken;
        EXPECT_EQ(f.card->Answer({0x00, 0xA4, 0x00, 0x00}), (Bytes{0x6F, 0x00}));
    }
}

TEST(VirtualCard, MemoryChipAnswerShownAsTheHistoricalBytesOfAnIsoAtr) {
    Fixture chip(0x10, Bytes{0xA2, 0x13, 0x10, 0x91});
    EXPECT_EQ(chip.card->Answer({vcard::kGetAtr}), (Bytes{0x3B, 0x04, 0xA2, 0x13, 0x10, 0x91}));
    EXPECT_TRUE(vcard::AtrFits(chip.card->Model()));
    // At most 15 historical bytes.
    Fixture longChip(0x10, Bytes(20, 0x11));
    Bytes expected = {0x3B, 0x0F};
    expected.insert(expected.end(), 15, 0x11);
    EXPECT_EQ(vcard::ReaderAtr(longChip.card->Model()), expected);
    // A processor card's ATR is its own.
    Fixture processor(3);
    EXPECT_EQ(vcard::ReaderAtr(processor.card->Model()), kAtr);
}

TEST(VirtualCard, AtrThatVpcdCannotCarry) {
    Fixture tooLong(2, Bytes(40, 0x3B));
    EXPECT_FALSE(vcard::AtrFits(tooLong.card->Model()));
    EXPECT_EQ(tooLong.card->Answer({vcard::kGetAtr}), Bytes(33, 0x3B));
    Fixture none(2, Bytes{});
    EXPECT_FALSE(vcard::AtrFits(none.card->Model()));
    EXPECT_EQ(none.card->Answer({vcard::kGetAtr}), std::nullopt);
    Fixture fine;
    EXPECT_TRUE(vcard::AtrFits(fine.card->Model()));
}

}  // namespace
