// The pcsc backend's state watch, on a scripted status source in place of pcscd: the poll it
// answers, the ones it leaves to pcscd, and its thread's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pcsc_watch.h"

using namespace cardwire::pcsc;

namespace {

constexpr const char* kReaderA = "Reader A 00 00";
constexpr const char* kReaderB = "Reader B 00 00";
constexpr uint32_t kPresent = CW_STATE_PRESENT | CW_STATE_INUSE;

SeenState State(uint32_t flags, uint16_t events, std::vector<uint8_t> atr = {}) {
    SeenState state;
    state.eventState = flags | (uint32_t{events} << 16);
    state.atrLength = static_cast<uint32_t>(atr.size());
    std::copy(atr.begin(), atr.end(), state.atr);
    return state;
}

bool Same(const SeenState& a, const SeenState& b) {
    return a.eventState == b.eventState && a.atrLength == b.atrLength &&
           std::memcmp(a.atr, b.atr, a.atrLength) == 0;
}

// pcscd as the watch sees it: a table of reader states that the test changes. Wait returns
// once the table differs from what the caller saw, as a status call without time limit does.
struct Script {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SeenState> table;
    uint32_t failWith = CW_S_SUCCESS;  // the next wait's status
    bool returnAtOnce = false;         // waits return with nothing changed
    bool quiet = true;
    int cancelsToLose = 0;             // cancels that come while no wait listens
    bool cancelled = false;
    int waits = 0;                     // waits begun
    int blocked = 0;                   // waits blocked on an unchanged table

    void Set(size_t reader, const SeenState& state) {
        std::lock_guard lock(mutex);
        table[reader] = state;
        changed.notify_all();
    }
    void SetQuiet(bool value) {
        std::lock_guard lock(mutex);
        quiet = value;
    }
    // Until the watch waits again on an unchanged table: everything before has been taken in.
    bool WaitUntilBlocked(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return blocked >= count; });
    }
};

class ScriptedSource final : public StatusSource {
  public:
    explicit ScriptedSource(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    uint32_t Wait(const std::vector<std::string>& readers, std::vector<SeenState>& seen) override {
        std::unique_lock lock(script_->mutex);
        ++script_->waits;
        if (script_->failWith != CW_S_SUCCESS) return script_->failWith;
        auto differs = [&] {
            for (size_t i = 0; i < readers.size(); ++i)
                if (!Same(seen[i], script_->table[i])) return true;
            return false;
        };
        if (!script_->returnAtOnce && !differs()) {
            ++script_->blocked;
            script_->changed.notify_all();
            script_->changed.wait(lock, [&] { return differs() || script_->cancelled; });
        }
        if (script_->cancelled) {
            script_->cancelled = false;
            return CW_E_CANCELLED;
        }
        seen = script_->table;
        return CW_S_SUCCESS;
    }

    void Cancel() override {
        std::lock_guard lock(script_->mutex);
        if (script_->cancelsToLose > 0) {
            --script_->cancelsToLose;
            return;
        }
        script_->cancelled = true;
        script_->changed.notify_all();
    }

    bool Quiet() const override {
        std::lock_guard lock(script_->mutex);
        return script_->quiet;
    }

  private:
    std::shared_ptr<Script> script_;
};

class PcscWatch : public ::testing::Test {
  protected:
    void Start(std::vector<SeenState> table, std::vector<std::string> readers = {kReaderA,
                                                                                 kReaderB}) {
        script_->table = std::move(table);
        watch_ = std::make_unique<StateWatch>(std::move(readers),
                                              std::make_unique<ScriptedSource>(script_));
    }

    static CW_READERSTATE Poll(const char* reader) {
        CW_READERSTATE record{};
        record.szReader = reader;
        record.pvUserData = 0x5A5A;
        return record;
    }

    std::shared_ptr<Script> script_ = std::make_shared<Script>();
    std::unique_ptr<StateWatch> watch_;
};

TEST_F(PcscWatch, AnswersThePollAsPcscLiteAnswersAnUnawareCaller) {
    Start({State(kPresent, 3, {0x3B, 0x02, 0x14, 0x50}), State(CW_STATE_EMPTY, 8)});
    ASSERT_TRUE(script_->WaitUntilBlocked(1));

    CW_READERSTATE records[2] = {Poll(kReaderA), Poll(kReaderB)};
    ASSERT_TRUE(watch_->Answer(records, 2));
    EXPECT_EQ(records[0].dwEventState, kPresent | CW_STATE_CHANGED | (3u << 16));
    ASSERT_EQ(records[0].cbAtr, 4u);
    EXPECT_EQ(std::memcmp(records[0].rgbAtr, "\x3B\x02\x14\x50", 4), 0);
    EXPECT_EQ(records[0].dwCurrentState, 0u) << "the caller's current state stays its own";
    EXPECT_EQ(records[0].pvUserData, 0x5A5Au);
    EXPECT_STREQ(records[0].szReader, kReaderA);
    EXPECT_EQ(records[1].dwEventState, CW_STATE_EMPTY | CW_STATE_CHANGED | (8u << 16));
    EXPECT_EQ(records[1].cbAtr, 0u);

    // The card goes: the watch takes it in without being asked.
    script_->Set(0, State(CW_STATE_EMPTY, 4));
    ASSERT_TRUE(script_->WaitUntilBlocked(2));
    CW_READERSTATE again = Poll(kReaderA);
    ASSERT_TRUE(watch_->Answer(&again, 1));
    EXPECT_EQ(again.dwEventState, CW_STATE_EMPTY | CW_STATE_CHANGED | (4u << 16));
    EXPECT_EQ(again.cbAtr, 0u);
}

TEST_F(PcscWatch, LeavesToPcscdWhatItCannotAnswerExactly) {
    Start({State(kPresent, 1, {0x3B, 0x00}), State(CW_STATE_UNAVAILABLE, 2)});
    ASSERT_TRUE(script_->WaitUntilBlocked(1));

    struct Case {
        const char* name;
        std::vector<CW_READERSTATE> records;
    };
    CW_READERSTATE aware = Poll(kReaderA);
    aware.dwCurrentState = CW_STATE_EMPTY;
    CW_READERSTATE unnamed = Poll(nullptr);
    const Case cases[] = {
        {"a record that waits for a change", {aware}},
        {"a reader not watched", {Poll("Reader C 00 00")}},
        {"a watched and an unwatched reader", {Poll(kReaderA), Poll("Reader C 00 00")}},
        {"a record without a name", {unnamed}},
        {"a reader in trouble", {Poll(kReaderB)}},
        {"no record", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CW_READERSTATE> records = c.records;
        for (auto& record : records) record.dwEventState = 0xDEAD;
        EXPECT_FALSE(watch_->Answer(records.data(), static_cast<uint32_t>(records.size())));
        for (const auto& record : records) EXPECT_EQ(record.dwEventState, 0xDEADu) << "untouched";
    }

    // Something on its way to the wait, or the service gone: the poll goes to pcscd.
    script_->SetQuiet(false);
    CW_READERSTATE record = Poll(kReaderA);
    EXPECT_FALSE(watch_->Answer(&record, 1));
    script_->SetQuiet(true);
    EXPECT_TRUE(watch_->Answer(&record, 1));
}

TEST_F(PcscWatch, AReaderForgottenIsLeftToPcscdUntilItIsToldAgain) {
    Start({State(CW_STATE_PRESENT, 1, {0x3B, 0x00}), State(CW_STATE_EMPTY, 1)});
    ASSERT_TRUE(script_->WaitUntilBlocked(1));
    watch_->Forget(kReaderA);
    watch_->Forget(nullptr);
    watch_->Forget("Reader C 00 00");
    CW_READERSTATE record = Poll(kReaderA);
    EXPECT_FALSE(watch_->Answer(&record, 1));
    CW_READERSTATE other = Poll(kReaderB);
    EXPECT_TRUE(watch_->Answer(&other, 1)) << "only the one reader is forgotten";

    // The caller's next status call tells it again, in use now.
    CW_READERSTATE told = Poll(kReaderA);
    told.dwEventState = kPresent | CW_STATE_CHANGED | (1u << 16);
    watch_->Observed(&told, 1);
    ASSERT_TRUE(watch_->Answer(&record, 1));
    EXPECT_EQ(record.dwEventState, kPresent | CW_STATE_CHANGED | (1u << 16));
}

TEST_F(PcscWatch, AnswersNothingBeforeTheFirstWaitReturned) {
    // A table equal to "unaware": the first wait blocks, nothing has been seen.
    Start({SeenState{}, SeenState{}});
    ASSERT_TRUE(script_->WaitUntilBlocked(1));
    CW_READERSTATE record = Poll(kReaderA);
    EXPECT_FALSE(watch_->Answer(&record, 1));
}

TEST_F(PcscWatch, WhatTheCallerWasToldIsNotUndoneByAnOlderReport) {
    Start({State(kPresent, 2, {0x3B, 0x00}), State(CW_STATE_EMPTY, 1)});
    ASSERT_TRUE(script_->WaitUntilBlocked(1));

    // The caller's own status call saw the card go (event 3) before the watch did.
    CW_READERSTATE told = Poll(kReaderA);
    told.dwEventState = CW_STATE_EMPTY | CW_STATE_CHANGED | (3u << 16);
    watch_->Observed(&told, 1);
    CW_READERSTATE record = Poll(kReaderA);
    ASSERT_TRUE(watch_->Answer(&record, 1));
    EXPECT_EQ(record.dwEventState, CW_STATE_EMPTY | CW_STATE_CHANGED | (3u << 16));

    // The watch then reports what it read before that: event 2, a change in another bit.
    script_->Set(0, State(CW_STATE_PRESENT, 2, {0x3B, 0x00}));
    ASSERT_TRUE(script_->WaitUntilBlocked(2));
    ASSERT_TRUE(watch_->Answer(&record, 1));
    EXPECT_EQ(record.dwEventState, CW_STATE_EMPTY | CW_STATE_CHANGED | (3u << 16));

    // A later event wins, also across the counter's wrap.
    script_->Set(0, State(kPresent, 4, {0x3B, 0x01}));
    ASSERT_TRUE(script_->WaitUntilBlocked(3));
    ASSERT_TRUE(watch_->Answer(&record, 1));
    EXPECT_EQ(record.dwEventState, kPresent | CW_STATE_CHANGED | (4u << 16));
    EXPECT_EQ(record.rgbAtr[1], 0x01);
}

TEST_F(PcscWatch, TheEventCountOrdersAcrossItsWrap) {
    Start({State(kPresent, 0xFFFF, {0x3B, 0x00}), State(CW_STATE_EMPTY, 1)});
    ASSERT_TRUE(script_->WaitUntilBlocked(1));
    script_->Set(0, State(CW_STATE_EMPTY, 0));
    ASSERT_TRUE(script_->WaitUntilBlocked(2));
    CW_READERSTATE older = Poll(kReaderA);
    older.dwEventState = kPresent | (0xFFFEu << 16);
    watch_->Observed(&older, 1);
    CW_READERSTATE record = Poll(kReaderA);
    ASSERT_TRUE(watch_->Answer(&record, 1));
    EXPECT_EQ(record.dwEventState, CW_STATE_EMPTY | CW_STATE_CHANGED) << "event 0 follows 0xFFFF";
}

TEST_F(PcscWatch, AFailedOrIdleWaitEndsTheWatch) {
    struct Case {
        const char* name;
        uint32_t failWith;
        bool returnAtOnce;
    };
    const Case cases[] = {
        {"pcscd gone", CW_E_NO_SERVICE, false},
        {"a wait that never waits", CW_S_SUCCESS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_ = std::make_shared<Script>();
        Start({State(kPresent, 1), State(CW_STATE_EMPTY, 1)});
        ASSERT_TRUE(script_->WaitUntilBlocked(1));
        {
            std::lock_guard lock(script_->mutex);
            script_->failWith = c.failWith;
            script_->returnAtOnce = c.returnAtOnce;
            script_->table[0] = State(CW_STATE_EMPTY, 2);
            script_->changed.notify_all();
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!watch_->Failed() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_TRUE(watch_->Failed());
        CW_READERSTATE record = Poll(kReaderA);
        EXPECT_FALSE(watch_->Answer(&record, 1));
        watch_.reset();  // the thread has ended: nothing to cancel
    }
}

TEST_F(PcscWatch, EndsItsThreadEvenWhenACancelIsLost) {
    Start({State(kPresent, 1), State(CW_STATE_EMPTY, 1)});
    ASSERT_TRUE(script_->WaitUntilBlocked(1));
    {
        std::lock_guard lock(script_->mutex);
        script_->cancelsToLose = 2;  // as when cancels come between two waits
    }
    watch_.reset();
    EXPECT_EQ(script_->cancelsToLose, 0);
}

TEST_F(PcscWatch, RefusesMoreReadersThanPcscLiteTakes) {
    std::vector<std::string> readers;
    std::vector<SeenState> table;
    for (size_t i = 0; i <= kMaxWatchedReaders; ++i) {
        readers.push_back("Reader " + std::to_string(i));
        table.push_back(State(CW_STATE_EMPTY, 1));
    }
    Start(table, readers);
    EXPECT_TRUE(watch_->Failed());
    EXPECT_EQ(script_->waits, 0);
}

TEST(PcscPoll, OnlyRecordsOfCurrentStateZeroArePolls) {
    CW_READERSTATE records[2]{};
    EXPECT_TRUE(AllUnaware(records, 2));
    EXPECT_TRUE(AllUnaware(records, 0));
    records[1].dwCurrentState = CW_STATE_PRESENT;
    EXPECT_FALSE(AllUnaware(records, 2));
}

}  // namespace
