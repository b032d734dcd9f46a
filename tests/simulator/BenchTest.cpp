// The bench's C++ API: readers, card slots, insertions, failure hooks and the change counter.
#include <gtest/gtest.h>

#include <chrono>

#include "Bench.h"
#include "Card.h"
#include "ProcessorCard.h"

namespace {

class BenchTest : public testing::Test {
  protected:
    void SetUp() override { bench.Reset(); }
    sim::Bench& bench = sim::Bench::Instance();
};

TEST_F(BenchTest, DefaultLayoutHoldsTheTwoReadersAndAT1Card) {
    EXPECT_EQ(bench.ReaderNames(),
              (std::vector<std::string>{"ZORVANE QV480ZN 0", "ZORVANE VANTU340 1"}));
    EXPECT_EQ(bench.ReaderType(0), "QV480ZN");
    EXPECT_EQ(bench.ReaderType(1), "VANTU340");
    ASSERT_TRUE(bench.CardIn(0));
    EXPECT_FALSE(bench.CardIn(1));
    EXPECT_EQ(bench.CardAt(0)->Protocols(), 2u);  // T=1 only
    EXPECT_EQ(bench.CardAt(0)->Model(), sim::kT1CardModel);
}

TEST_F(BenchTest, EmptyLayoutHasNoReader) {
    bench.Reset(sim::Bench::Layout::Empty);
    EXPECT_EQ(bench.ReaderCount(), 0u);
    EXPECT_FALSE(bench.CardIn(0));
    EXPECT_EQ(bench.ReaderType(0), "");
}

TEST_F(BenchTest, ReadersBySetReadersAndAddReader) {
    std::vector<std::string> names;
    for (int i = 0; i < 41; ++i) names.push_back("Reader " + std::to_string(i));
    bench.SetReaders(names);
    EXPECT_EQ(bench.ReaderNames(), names);
    EXPECT_FALSE(bench.CardIn(0));
    EXPECT_EQ(bench.FindReader("Reader 40"), 40u);
    EXPECT_EQ(bench.FindReader("Reader 41"), std::nullopt);
    EXPECT_EQ(bench.AddReader("ZORVANE QV480ZN 7"), 41u);
    EXPECT_EQ(bench.AddReader("Other Reader", "KIND"), 42u);
    struct Row {
        size_t reader;
        const char* type;
    };
    for (const Row& row : {Row{0, "Reader"}, Row{41, "QV480ZN"}, Row{42, "KIND"}}) {
        SCOPED_TRACE(row.reader);
        EXPECT_EQ(bench.ReaderType(row.reader), row.type);
    }
}

TEST_F(BenchTest, InsertAndRemove) {
    EXPECT_FALSE(bench.Insert(1, nullptr));
    EXPECT_FALSE(bench.Insert(2, sim::MakeT0Card()));
    EXPECT_FALSE(bench.Remove(1));  // empty
    EXPECT_FALSE(bench.Remove(5));
    auto card = sim::MakeT0Card();
    ASSERT_TRUE(bench.Insert(1, card));
    EXPECT_EQ(bench.CardAt(1), card);
    EXPECT_TRUE(bench.Remove(1));
    EXPECT_FALSE(bench.CardIn(1));
    EXPECT_EQ(bench.CardAt(1), nullptr);
}

TEST_F(BenchTest, InsertPowersTheCardUp) {
    auto card = sim::MakeT0Card();
    card->Transmit({0x00, 0xA4, 0x00, 0x00, 0x02, 0x2F, 0x00}, 1);  // leaves 61 0D pending
    ASSERT_TRUE(bench.Insert(1, card));
    EXPECT_EQ(card->Transmit({0x00, 0xC0, 0x00, 0x00, 0x0D}, 1),
              (std::vector<uint8_t>{0x69, 0x85}));
}

TEST_F(BenchTest, EachStayOfACardHasItsOwnInsertion) {
    const auto first = bench.SlotOf("ZORVANE QV480ZN 0");
    ASSERT_TRUE(first && first->card);
    EXPECT_EQ(bench.Inserted(first->insertion), first->card);
    // Replacing the card ends the first stay.
    auto other = sim::MakeT1Card();
    ASSERT_TRUE(bench.Insert(0, other));
    const auto second = bench.SlotOf("ZORVANE QV480ZN 0");
    EXPECT_NE(second->insertion, first->insertion);
    EXPECT_EQ(bench.Inserted(first->insertion), nullptr);
    EXPECT_EQ(bench.Inserted(second->insertion), other);
    EXPECT_EQ(second->events, first->events + 1);
    bench.Remove(0);
    EXPECT_EQ(bench.Inserted(second->insertion), nullptr);
    EXPECT_EQ(bench.SlotOf("ZORVANE QV480ZN 0")->events, first->events + 2);
    EXPECT_EQ(bench.Inserted(0), nullptr);
    EXPECT_EQ(bench.SlotOf("no reader"), std::nullopt);
}

TEST_F(BenchTest, ChangesCountAndEndAWait) {
    const uint64_t before = bench.ChangeCount();
    const auto now = std::chrono::steady_clock::now();
    EXPECT_FALSE(bench.WaitForChange(before, now));  // nothing changed, deadline passed
    bench.Remove(0);
    EXPECT_GT(bench.ChangeCount(), before);
    EXPECT_TRUE(bench.WaitForChange(before, now));
    EXPECT_TRUE(bench.WaitForChange(before, std::nullopt));  // returns: it changed already
    const uint64_t afterRemove = bench.ChangeCount();
    bench.Insert(0, sim::MakeT1Card());
    EXPECT_GT(bench.ChangeCount(), afterRemove);
}

TEST_F(BenchTest, ArmedFailuresAreUsedInOrderAndCallsCounted) {
    uint32_t code = 0;
    bench.FailNext("CwTransmit", 0x80100016);
    bench.FailNext("CwTransmit", 0x80100069);
    EXPECT_FALSE(bench.EnterCall("CwConnect", &code));
    EXPECT_TRUE(bench.EnterCall("CwTransmit", &code));
    EXPECT_EQ(code, 0x80100016u);
    EXPECT_TRUE(bench.EnterCall("CwTransmit", &code));
    EXPECT_EQ(code, 0x80100069u);
    code = 0;
    EXPECT_FALSE(bench.EnterCall("CwTransmit", &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(bench.CallCount("CwTransmit"), 3u);
    EXPECT_EQ(bench.CallCount("CwConnect"), 1u);
    EXPECT_EQ(bench.CallCount("CwDisconnect"), 0u);

    bench.FailNext("CwConnect", 1);
    bench.Reset();  // clears both
    EXPECT_EQ(bench.CallCount("CwTransmit"), 0u);
    EXPECT_FALSE(bench.EnterCall("CwConnect", &code));
}

}  // namespace
