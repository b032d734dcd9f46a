// The readers' states as a thread of the library last saw them, so that the console's poll
// (every record's current state 0: "the state now, at once") is answered without a round trip
// to pcscd. pcsc-lite serves such a poll with two round trips, each waking pcscd; the thread
// instead waits in one status call that pcscd answers only when a reader's state changes, so
// both sleep between changes however often the console polls. Free of <winscard.h>: the
// blocking call comes from the backend (StatusSource), and a test gives its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cardwire.h"

namespace cardwire::pcsc {

// One reader as a status call left it: the event state without the changed bit, and the ATR.
struct SeenState {
    uint32_t eventState = 0;  // 0 before anything was seen: "unaware", the first wait returns
    uint32_t atrLength = 0;
    uint8_t atr[sizeof(CW_READERSTATE::rgbAtr)] = {};
};

// What a status call wrote into a record, changed bit cleared.
SeenState SeenIn(const CW_READERSTATE& record);

class StatusSource {
  public:
    virtual ~StatusSource() = default;
    // A status call without time limit: returns once a reader's state differs from seen[i],
    // with what it saw for every reader written into seen (changed bit cleared). A PC/SC
    // status; on failure seen is left as it was.
    virtual uint32_t Wait(const std::vector<std::string>& readers,
                          std::vector<SeenState>& seen) = 0;
    // Makes a Wait under way return (cancelled). Called from another thread.
    virtual void Cancel() = 0;
    // Nothing has come for the wait that it has not yet taken in: no change on its way, and
    // the service still there. Called from another thread.
    virtual bool Quiet() const = 0;
};

class StateWatch {
  public:
    // Starts the thread that keeps waiting on these readers (at most kMaxWatchedReaders).
    StateWatch(std::vector<std::string> readers, std::unique_ptr<StatusSource> source);
    // Cancels the wait under way and joins the thread.
    ~StateWatch();
    StateWatch(const StateWatch&) = delete;
    StateWatch& operator=(const StateWatch&) = delete;

    const std::vector<std::string>& Readers() const { return readers_; }
    // The wait failed (pcscd gone, a reader gone, no context for the thread): the thread has
    // ended and answers nothing more.
    bool Failed() const;

    // Answers the poll when every record has current state 0 and names a watched reader
    // whose card slot was seen present or empty, and the source is quiet: its event state
    // with the changed bit (as pcsc-lite gives it to an unaware caller) and its ATR.
    // Otherwise false and nothing written: the caller asks pcscd.
    bool Answer(CW_READERSTATE* states, uint32_t count) const;
    // What a status call of the caller has just been told: newer than what the thread may
    // still be about to report from before it, unless pcscd's event count says otherwise.
    void Observed(const CW_READERSTATE* states, uint32_t count);
    // The caller connected to or disconnected from the reader: pcscd shows that to a status
    // call at once but tells a waiting one only at its next look at the reader, so the reader
    // is left to pcscd until a status call or the thread reports it again.
    void Forget(const char* reader);

  private:
    void Run();
    void Keep(size_t index, const SeenState& state);  // mutex_ held
    // The reader's index in readers_, or readers_.size() when it is not watched.
    size_t Row(const char* reader) const;

    const std::vector<std::string> readers_;
    const std::unique_ptr<StatusSource> source_;
    mutable std::mutex mutex_;
    std::vector<SeenState> seen_;   // what is answered, by reader
    std::vector<bool> known_;       // seen_[i] holds something seen
    bool failed_ = false;
    bool stopping_ = false;
    bool ended_ = false;
    std::condition_variable endedChanged_;
    std::thread thread_;
};

// pcsc-lite refuses a status call on more records than this.
inline constexpr size_t kMaxWatchedReaders = 16;

// True when every record asks for the state now (current state 0).
bool AllUnaware(const CW_READERSTATE* states, uint32_t count);

}  // namespace cardwire::pcsc
