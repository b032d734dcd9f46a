#include "pcsc_watch.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "pcsc_translate.h"

namespace cardwire::pcsc {

namespace {

// pcsc-lite counts a reader's insertions and removals in the event state's upper 16 bits.
bool NotOlder(uint32_t candidate, uint32_t held) {
    const auto ahead = static_cast<int16_t>(static_cast<uint16_t>((candidate >> 16) - (held >> 16)));
    return ahead >= 0;
}

bool SameStates(const std::vector<SeenState>& a, const std::vector<SeenState>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SeenState& x, const SeenState& y) {
                          return x.eventState == y.eventState && x.atrLength == y.atrLength &&
                                 std::memcmp(x.atr, y.atr, x.atrLength) == 0;
                      });
}

constexpr int kMaxIdleReturns = 3;

// A slot in trouble, or a reader gone, is left to pcscd to describe.
bool Answerable(uint32_t state) {
    if ((state & (CW_STATE_UNKNOWN | CW_STATE_UNAVAILABLE)) != 0) return false;
    return (state & (CW_STATE_PRESENT | CW_STATE_EMPTY)) != 0;
}

}  // namespace

SeenState SeenIn(const CW_READERSTATE& record) {
    SeenState state;
    state.eventState = record.dwEventState & ~CW_STATE_CHANGED;
    state.atrLength = std::min<uint32_t>(record.cbAtr, sizeof(state.atr));
    std::memcpy(state.atr, record.rgbAtr, state.atrLength);
    return state;
}

bool AllUnaware(const CW_READERSTATE* states, uint32_t count) {
    return std::all_of(states, states + count,
                       [](const CW_READERSTATE& state) { return state.dwCurrentState == 0; });
}

StateWatch::StateWatch(std::vector<std::string> readers, std::unique_ptr<StatusSource> source)
    : readers_(std::move(readers)),
      source_(std::move(source)),
      seen_(readers_.size()),
      known_(readers_.size(), false) {
    if (readers_.empty() || readers_.size() > kMaxWatchedReaders) {
        failed_ = true;
        ended_ = true;
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

StateWatch::~StateWatch() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    stopping_ = true;
    // A cancel that comes while the thread is between two waits is lost; send it again until
    // the thread has seen stopping_.
    while (!ended_) {
        lock.unlock();
        source_->Cancel();
        lock.lock();
        endedChanged_.wait_for(lock, std::chrono::milliseconds(20), [this] { return ended_; });
    }
    lock.unlock();
    thread_.join();
}

void StateWatch::Run() {
    std::vector<SeenState> waiting(readers_.size());  // what the next wait waits to differ from
    int idleReturns = 0;
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        const std::vector<SeenState> before = waiting;
        const uint32_t status = source_->Wait(readers_, waiting);
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        // A wait that keeps returning with nothing changed would turn the watch into a busy
        // poll of pcscd: the callers are better off asking it themselves.
        idleReturns = SameStates(before, waiting) ? idleReturns + 1 : 0;
        if (status != CW_S_SUCCESS || idleReturns >= kMaxIdleReturns) {
            failed_ = true;
            break;
        }
        for (size_t i = 0; i < readers_.size(); ++i) Keep(i, waiting[i]);
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    endedChanged_.notify_all();
}

void StateWatch::Keep(size_t index, const SeenState& state) {
    if (known_[index] && !NotOlder(state.eventState, seen_[index].eventState)) return;
    seen_[index] = state;
    known_[index] = true;
}

size_t StateWatch::Row(const char* reader) const {
    if (reader == nullptr) return readers_.size();
    return static_cast<size_t>(std::find(readers_.begin(), readers_.end(), reader) -
                               readers_.begin());
}

bool StateWatch::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool StateWatch::Answer(CW_READERSTATE* states, uint32_t count) const {
    if (count == 0 || !AllUnaware(states, count)) return false;
    std::vector<size_t> rows(count);
    std::lock_guard lock(mutex_);
    if (failed_ || ended_) return false;
    for (uint32_t i = 0; i < count; ++i) {
        rows[i] = Row(states[i].szReader);
        if (rows[i] == readers_.size()) return false;
        if (!known_[rows[i]] || !Answerable(seen_[rows[i]].eventState)) return false;
    }
    if (!source_->Quiet()) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const SeenState& seen = seen_[rows[i]];
        PutReaderState({seen.eventState | CW_STATE_CHANGED, seen.atrLength, seen.atr,
                        sizeof(seen.atr)},
                       &states[i]);
    }
    return true;
}

void StateWatch::Observed(const CW_READERSTATE* states, uint32_t count) {
    std::lock_guard lock(mutex_);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t row = Row(states[i].szReader);
        if (row < readers_.size()) Keep(row, SeenIn(states[i]));
    }
}

void StateWatch::Forget(const char* reader) {
    const size_t row = Row(reader);
    std::lock_guard lock(mutex_);
    if (row < readers_.size()) known_[row] = false;
}

}  // namespace cardwire::pcsc
