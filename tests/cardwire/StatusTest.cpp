// The reader status call: at once for a record whose current state differs, else a wait.
#include <thread>

#include "CardwireFixture.h"

namespace {

using StatusTest = CardwireTest;

CW_READERSTATE Record(const char* reader, uint32_t currentState = CW_STATE_UNAWARE) {
    CW_READERSTATE state{};
    state.szReader = reader;
    state.dwCurrentState = currentState;
    return state;
}

TEST_F(StatusTest, UnawareRecordReturnsAtOnceWithTheCardAndItsAtr) {
    CW_READERSTATE state = Record(sim::Bench::kDesktopReader);
    // The console's call: no time limit, current state 0.
    ASSERT_EQ(CwGetStatusChange(context, CW_INFINITE, &state, 1), CW_S_SUCCESS);
    EXPECT_EQ(state.dwEventState & 0xFFFF, CW_STATE_PRESENT | CW_STATE_CHANGED);
    const std::vector<uint8_t> atr = bench.CardAt(0)->Atr();
    ASSERT_EQ(state.cbAtr, atr.size());
    EXPECT_EQ(std::vector<uint8_t>(state.rgbAtr, state.rgbAtr + state.cbAtr), atr);
}

TEST_F(StatusTest, EmptyReaderIsNotPresent) {
    CW_READERSTATE state = Record(sim::Bench::kSelfServiceReader);
    state.cbAtr = 99;
    ASSERT_EQ(CwGetStatusChange(context, CW_INFINITE, &state, 1), CW_S_SUCCESS);
    EXPECT_EQ(state.dwEventState & CW_STATE_PRESENT, 0u);
    EXPECT_NE(state.dwEventState & CW_STATE_EMPTY, 0u);
    EXPECT_EQ(state.cbAtr, 0u);
}

TEST_F(StatusTest, UnchangedStateTimesOutAndAChangeIsReported) {
    CW_READERSTATE state = Record(sim::Bench::kDesktopReader);
    ASSERT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_S_SUCCESS);
    state.dwCurrentState = state.dwEventState & ~CW_STATE_CHANGED;
    const uint32_t seen = state.dwEventState;
    EXPECT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_E_TIMEOUT);
    EXPECT_EQ(state.dwEventState, seen);  // untouched

    bench.Remove(0);
    ASSERT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_S_SUCCESS);
    EXPECT_EQ(state.dwEventState & 0xFFFF, CW_STATE_EMPTY | CW_STATE_CHANGED);
}

TEST_F(StatusTest, CardSwappedBetweenPollsIsAChange) {
    CW_READERSTATE state = Record(sim::Bench::kDesktopReader);
    ASSERT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_S_SUCCESS);
    state.dwCurrentState = state.dwEventState & ~CW_STATE_CHANGED;
    bench.Remove(0);
    bench.Insert(0, sim::MakeT0Card());
    ASSERT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_S_SUCCESS);
    EXPECT_EQ(state.dwEventState & 0xFFFF, CW_STATE_PRESENT | CW_STATE_CHANGED);
    EXPECT_EQ(state.dwEventState >> 16, (state.dwCurrentState >> 16) + 2);
    EXPECT_EQ(state.rgbAtr[1], sim::MakeT0Card()->Atr()[1]);
}

TEST_F(StatusTest, WaitEndsWhenACardArrives) {
    CW_READERSTATE state = Record(sim::Bench::kSelfServiceReader);
    ASSERT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_S_SUCCESS);
    state.dwCurrentState = state.dwEventState & ~CW_STATE_CHANGED;
    uint32_t result = 0xFFFFFFFF;
    std::thread waiter([&] { result = CwGetStatusChange(context, CW_INFINITE, &state, 1); });
    bench.Insert(1, sim::MakeT0Card());
    waiter.join();
    EXPECT_EQ(result, CW_S_SUCCESS);
    EXPECT_EQ(state.dwEventState & 0xFFFF, CW_STATE_PRESENT | CW_STATE_CHANGED);
}

TEST_F(StatusTest, SeveralRecordsAreAllWrittenWhenOneChanged) {
    CW_READERSTATE states[2] = {Record(sim::Bench::kDesktopReader),
                                Record(sim::Bench::kSelfServiceReader)};
    ASSERT_EQ(CwGetStatusChange(context, 0, states, 2), CW_S_SUCCESS);
    for (CW_READERSTATE& state : states)
        state.dwCurrentState = state.dwEventState & ~CW_STATE_CHANGED;
    bench.Insert(1, sim::MakeT1Card());
    ASSERT_EQ(CwGetStatusChange(context, 0, states, 2), CW_S_SUCCESS);
    EXPECT_EQ(states[0].dwEventState & 0xFFFF, CW_STATE_PRESENT);
    EXPECT_EQ(states[1].dwEventState & 0xFFFF, CW_STATE_PRESENT | CW_STATE_CHANGED);
}

TEST_F(StatusTest, RefusesBadArguments) {
    CW_READERSTATE state = Record("No Such Reader");
    EXPECT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_E_UNKNOWN_READER);
    EXPECT_EQ(state.dwEventState, 0u);
    state = Record(sim::Bench::kDesktopReader);
    EXPECT_EQ(CwGetStatusChange(0, 0, &state, 1), CW_E_INVALID_HANDLE);
    EXPECT_EQ(CwGetStatusChange(context, 0, nullptr, 1), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(CwGetStatusChange(context, 0, nullptr, 0), CW_S_SUCCESS);
    state.szReader = nullptr;
    EXPECT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_E_INVALID_VALUE);
    // A removed reader is unknown, as for a name nobody lists.
    state = Record(sim::Bench::kSelfServiceReader);
    bench.Reset(sim::Bench::Layout::Empty);
    EXPECT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_E_UNKNOWN_READER);
}

}  // namespace
