// The processor card models answer APDUs as ISO 7816-4 cards do under T=0 and T=1.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "HexBytes.h"
#include "ProcessorCard.h"

namespace {

using testhex::Bytes;
using testhex::Counting;
using testhex::Text;

constexpr uint32_t kT0 = 1;
constexpr uint32_t kT1 = 2;

struct Exchange {
    std::string command;
    std::string response;  // "??" for any byte
};

struct Script {
    const char* name;
    std::function<std::shared_ptr<sim::ProcessorCard>()> make;
    uint32_t protocol;
    std::vector<Exchange> exchanges;  // on one fresh card, in order
};

const std::string kDir = "61 11 4F 08 F0 5A 4F 52 56 41 4E 45 50 05 42 45 4E 43 48";
const std::string kDirFcp = "62 0B 80 02 00 13 82 01 01 83 02 2F 00";
const std::string kChallenge = "?? ?? ?? ?? ?? ?? ?? ??";
const std::string kSelectApp = "00 A4 04 0C 08 F0 5A 4F 52 56 41 4E 45";

// gtest names a case by its name, not by its bytes.
void PrintTo(const Script& script, std::ostream* out) {
    *out << script.name;
}

std::shared_ptr<sim::ProcessorCard> T0() {
    return sim::MakeT0Card();
}
std::shared_ptr<sim::ProcessorCard> T1() {
    return sim::MakeT1Card();
}

const Script kScripts[] = {
    // T=1: data and status word in one response.
    {"T1Preset", T1, kT1, {{"00 86 00 00 08", "5A 56 31 00 00 06 78 90 90 00"}}},
    {"T1PresetLeZeroMeans256", T1, kT1, {{"00 86 00 00 00", "5A 56 31 00 00 06 78 90 90 00"}}},
    {"T1PresetLeTooShort",
     T1,
     kT1,
     {{"00 86 00 00 04", "6C 08"}, {"00 86 00 00 08", "5A 56 31 00 00 06 78 90 90 00"}}},
    {"T1PresetWithoutLe", T1, kT1, {{"00 86 00 00", "67 00"}}},
    {"T1PresetWithData", T1, kT1, {{"00 86 00 00 01 AA", "67 00"}}},
    {"T1PresetBadP1P2", T1, kT1, {{"00 86 01 00 08", "6A 86"}}},
    {"T1Challenge", T1, kT1, {{"00 84 00 00 08", kChallenge + " 90 00"}}},
    {"T1UnknownIns", T1, kT1, {{"00 12 00 00 08", "6D 00"}}},
    {"T1UnknownCla", T1, kT1, {{"80 86 00 00 08", "6E 00"}}},
    {"T1TooShort", T1, kT1, {{"00 86 00", "67 00"}}},
    {"T1LcDisagrees", T1, kT1, {{"00 A4 00 0C 05 2F 00", "67 00"}}},
    {"T1SelectWithLeGivesFcp", T1, kT1, {{"00 A4 00 00 02 2F 00 00", kDirFcp + " 90 00"}}},
    {"T1SelectThenRead",
     T1,
     kT1,
     {{"00 A4 00 00 02 2F 00", "90 00"}, {"00 B0 00 00 00", kDir + " 90 00"}}},
    {"T1ReadPastTheEnd",
     T1,
     kT1,
     {{"00 A4 00 0C 02 2F 00", "90 00"},
      {"00 B0 00 10 10", "4E 43 48 62 82"},
      {"00 B0 00 13 01", "6B 00"}}},
    {"T1ApplicationEf",
     T1,
     kT1,
     {{kSelectApp, "90 00"},
      {"00 A4 00 0C 02 01 01", "90 00"},
      {"00 B0 00 F0 10", Counting(0xF0, 16) + " 90 00"},
      {"00 B0 00 00 00", Counting(0, 256) + " 90 00"},
      {"00 B0 00 00 00 01 00", Counting(0, 256) + " 90 00"},
      {"00 B0 01 00 01", "6B 00"}}},
    {"T1FileNotFound", T1, kT1, {{"00 A4 00 0C 02 12 34", "6A 82"}}},
    {"T1EfOutOfReach", T1, kT1, {{"00 A4 00 0C 02 01 01", "6A 82"}}},
    {"T1SelectWrongFidLength", T1, kT1, {{"00 A4 00 0C 03 2F 00 01", "67 00"}}},
    {"T1SelectBadP1", T1, kT1, {{"00 A4 07 0C 02 2F 00", "6A 86"}}},
    {"T1ReadWithoutEf", T1, kT1, {{"00 B0 00 00 08", "69 86"}}},
    {"T1GetResponseWithNothing", T1, kT1, {{"00 C0 00 00 08", "69 85"}}},

    // T=0: a case 2 command gets exactly P3 bytes or 6C xx.
    {"T0Preset", T0, kT0, {{"00 86 00 00 08", "5A 56 30 00 00 01 23 45 90 00"}}},
    {"T0PresetWrongLe",
     T0,
     kT0,
     {{"00 86 00 00 10", "6C 08"}, {"00 86 00 00 08", "5A 56 30 00 00 01 23 45 90 00"}}},
    {"T0PresetP3ZeroMeans256", T0, kT0, {{"00 86 00 00 00", "6C 08"}}},
    {"T0PresetBareHeader", T0, kT0, {{"00 86 00 00", "6C 08"}}},
    {"T0ChallengeWrongLe",
     T0,
     kT0,
     {{"00 84 00 00 04", "6C 08"}, {"00 84 00 00 08", kChallenge + " 90 00"}}},
    // A case 4 command: 61 xx, then GET RESPONSE.
    {"T0SelectGetResponse",
     T0,
     kT0,
     {{"00 A4 00 00 02 2F 00", "61 0D"}, {"00 C0 00 00 0D", kDirFcp + " 90 00"}}},
    {"T0CaseFourLeDropped",
     T0,
     kT0,
     {{"00 A4 00 00 02 2F 00 00", "61 0D"}, {"00 C0 00 00 0D", kDirFcp + " 90 00"}}},
    {"T0GetResponseWrongLe",
     T0,
     kT0,
     {{"00 A4 00 00 02 2F 00", "61 0D"},
      {"00 C0 00 00 20", "6C 0D"},
      {"00 C0 00 00 0D", kDirFcp + " 90 00"},
      {"00 C0 00 00 0D", "69 85"}}},
    {"T0GetResponseInParts",
     T0,
     kT0,
     {{"00 A4 00 00 02 2F 00", "61 0D"},
      {"00 C0 00 00 05", "62 0B 80 02 00 61 08"},
      {"00 C0 00 00 08", "13 82 01 01 83 02 2F 00 90 00"}}},
    {"T0OtherCommandLosesResponse",
     T0,
     kT0,
     {{"00 A4 00 00 02 2F 00", "61 0D"},
      {"00 86 00 00 08", "5A 56 30 00 00 01 23 45 90 00"},
      {"00 C0 00 00 0D", "69 85"}}},
    {"T0SelectNoFcp", T0, kT0, {{"00 A4 00 0C 02 2F 00", "90 00"}}},
    {"T0SelectMissingData", T0, kT0, {{"00 A4 00 0C 02", "67 00"}}},
    {"T0ReadExactLength",
     T0,
     kT0,
     {{"00 A4 00 0C 02 2F 00", "90 00"},
      {"00 B0 00 00 00", "6C 13"},
      {"00 B0 00 00 13", kDir + " 90 00"},
      {"00 B0 00 10 03", "4E 43 48 90 00"},
      {"00 B0 00 10 02", "4E 43 90 00"},
      {"00 B0 00 10 04", "6C 03"}}},
    {"T0ReadWholeEf",
     T0,
     kT0,
     {{kSelectApp, "90 00"},
      {"00 A4 00 0C 02 01 01", "90 00"},
      {"00 B0 00 00 00", Counting(0, 256) + " 90 00"},
      {"00 B0 00 FF 02", "6C 01"}}},
    {"T0CaseTwoWithData", T0, kT0, {{"00 86 00 00 08 01 02 03 04 05 06 07 08", "67 00"}}},

    {"SamChallengeUnderT0",
     [] { return sim::MakeSamCard(); },
     kT0,
     {{"00 84 00 00 08", kChallenge + " 90 00"}}},
    {"DualCardUnderT0",
     [] { return sim::MakeDualCard(); },
     kT0,
     {{"00 A4 00 00 02 2F 00", "61 0D"}}},
    {"DualCardUnderT1",
     [] { return sim::MakeDualCard(); },
     kT1,
     {{"00 A4 00 00 02 2F 00 00", kDirFcp + " 90 00"}}},
    {"ProtocolNotSpoken", T0, kT1, {{"00 86 00 00 08", "6F 00"}}},
};

class ProcessorCardScript : public testing::TestWithParam<Script> {};

TEST_P(ProcessorCardScript, AnswersEachCommand) {
    const Script& script = GetParam();
    std::shared_ptr<sim::ProcessorCard> card = script.make();
    ASSERT_NE(card, nullptr);
    for (const Exchange& exchange : script.exchanges) {
        SCOPED_TRACE(exchange.command);
        const std::string response = Text(card->Transmit(Bytes(exchange.command), script.protocol));
        EXPECT_TRUE(testhex::Matches(exchange.response, response))
            << "expected " << exchange.response << "\n     got " << response;
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, ProcessorCardScript, testing::ValuesIn(kScripts),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The protocols an ATR offers: T=0 when it names none, else every TDi's protocol.
std::set<int> AtrProtocols(const std::vector<uint8_t>& atr) {
    std::set<int> protocols;
    size_t i = 1;
    uint8_t y = atr.at(1) >> 4;
    bool anyTd = false;
    while (true) {
        const size_t interfaceBytes = __builtin_popcount(y & 0x7);  // TA, TB, TC
        i += interfaceBytes;
        if ((y & 0x8) == 0) break;
        ++i;
        const uint8_t td = atr.at(i);
        protocols.insert(td & 0x0F);
        anyTd = true;
        y = td >> 4;
    }
    if (!anyTd) protocols.insert(0);
    return protocols;
}

TEST(ProcessorCardAtr, OffersTheProtocolsTheCardSpeaks) {
    struct Row {
        std::shared_ptr<sim::ProcessorCard> card;
        uint32_t protocols;
        std::set<int> offered;
    };
    const Row rows[] = {
        {sim::MakeT0Card(), kT0, {0}},
        {sim::MakeT1Card(), kT1, {1}},
        {sim::MakeDualCard(), kT0 | kT1, {0, 1}},
        {sim::MakeSamCard(), kT0, {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.card->Model());
        const std::vector<uint8_t> atr = row.card->Atr();
        EXPECT_EQ(atr.at(0), 0x3B);
        EXPECT_LE(atr.size(), 33u);
        EXPECT_EQ(row.card->Protocols(), row.protocols);
        EXPECT_EQ(AtrProtocols(atr), row.offered);
        // The historical bytes end in the status 00 90 00, before TCK when there is one.
        const size_t end = atr.size() - (row.protocols & kT1 ? 1 : 0);
        ASSERT_GE(end, 3u);
        EXPECT_EQ(Text(std::vector<uint8_t>(atr.begin() + end - 3, atr.begin() + end)), "00 90 00");
        if (row.protocols & kT1) {  // TCK: T0 to TCK XOR to zero
            uint8_t check = 0;
            for (size_t i = 1; i < atr.size(); ++i) check ^= atr[i];
            EXPECT_EQ(check, 0);
        }
    }
}

TEST(ProcessorCardChallenge, SeededGeneratorRepeatsAndMovesOn) {
    auto challenge = [](sim::ProcessorCard& card) {
        return card.Transmit(Bytes("00 84 00 00 08"), kT1);
    };
    auto a = sim::MakeT1Card(7);
    auto b = sim::MakeT1Card(7);
    const auto first = challenge(*a);
    EXPECT_EQ(first, challenge(*b));
    const auto second = challenge(*a);
    EXPECT_NE(first, second);
    a->Seed(7);
    EXPECT_EQ(challenge(*a), first);
    EXPECT_NE(challenge(*sim::MakeT1Card(8)), first);
}

TEST(ProcessorCardReset, ForgetsSelectionAndPendingResponse) {
    auto card = sim::MakeT0Card();
    EXPECT_EQ(Text(card->Transmit(Bytes("00 A4 00 00 02 2F 00"), kT0)), "61 0D");
    card->Reset();
    EXPECT_EQ(Text(card->Transmit(Bytes("00 C0 00 00 0D"), kT0)), "69 85");
    EXPECT_EQ(Text(card->Transmit(Bytes("00 B0 00 00 01"), kT0)), "69 86");
}

}  // namespace
