// The virtual bench: readers with a card slot each, the SAM slots and stripe readers of the
// simulated drivers, and the hooks tests use to steer the card library's bench backend. One per
// process (Instance()); thread-safe, since the bench window and the drivers use it from other
// threads than the console's.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SimulatorApi.h"

namespace sim {

class Card;
class MsrDriver;
class SamDriver;

class SIMULATOR_API Bench {
  public:
    static constexpr const char* kDesktopReader = "ZORVANE QV480ZN 0";
    static constexpr const char* kSelfServiceReader = "ZORVANE VANTU340 1";

    enum class Layout {
        Empty,    // no reader, no SAM
        Default,  // the two readers, a T=1 card in reader 0, a SAM in SAM slot 0
    };

    // What a reader's card slot holds. insertion identifies one stay of one card in the slot
    // (never reused); events counts insertions and removals.
    struct Slot {
        std::shared_ptr<Card> card;
        uint64_t insertion = 0;
        uint32_t events = 0;
    };

    static Bench& Instance();

    // Registers the simulated drivers, and builds the default bench unless the bench was set up
    // already (a test's Reset, AddReader or SetReaders before the first card library call).
    // Later calls do nothing.
    void Start();

    // Back to a layout; also clears the armed failures and the call counters.
    void Reset(Layout layout = Layout::Default);
    // Appends a reader with an empty slot; returns its index. type: the reader type text;
    // empty: taken from the name ("QV480ZN", "VANTU340", else the name less its number).
    size_t AddReader(const std::string& name, const std::string& type = {});
    // Replaces every reader by empty ones with these names.
    void SetReaders(const std::vector<std::string>& names);
    std::vector<std::string> ReaderNames() const;
    size_t ReaderCount() const;
    std::optional<size_t> FindReader(std::string_view name) const;
    std::string ReaderType(size_t reader) const;  // empty for a bad index

    // Insert powers the card up (Reset) and replaces whatever the slot held. False for a bad
    // index or a null card; Remove is false for a bad index or an empty slot.
    bool Insert(size_t reader, std::shared_ptr<Card> card);
    bool Remove(size_t reader);
    bool CardIn(size_t reader) const;
    std::shared_ptr<Card> CardAt(size_t reader) const;
    std::optional<Slot> SlotOf(std::string_view readerName) const;
    // The card of that insertion while it is still in its slot, else null.
    std::shared_ptr<Card> Inserted(uint64_t insertion) const;

    // A new card of a registered model ("T=1 processor card", "SLE4442", ...); null if unknown.
    static std::shared_ptr<Card> MakeCard(const std::string& model);
    static std::vector<std::string> CardModels();

    // The next call of that card library function ("CwTransmit") fails with code; armed
    // failures of one function are used in order.
    void FailNext(const std::string& function, uint32_t code);
    // Made by the bench backend at the entry of each function: counts the call and hands out
    // an armed failure (true, *code set).
    bool EnterCall(std::string_view function, uint32_t* code);
    uint32_t CallCount(std::string_view function) const;
    void ClearCalls();

    // Grows with every change of readers or cards.
    uint64_t ChangeCount() const;
    // Waits until ChangeCount() differs from seen or the deadline passes (none: no limit).
    // True when it changed.
    bool WaitForChange(uint64_t seen,
                       std::optional<std::chrono::steady_clock::time_point> deadline) const;

    // The simulated drivers, once Start() registered them; null before.
    MsrDriver* Msr();
    SamDriver* Sam();

    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

  private:
    struct Reader {
        std::string name;
        std::string type;
        Slot slot;
    };

    Bench();
    ~Bench();
    void ApplyLayout(Layout layout);  // with mutex_ held
    void PlaceSams(Layout layout);    // with mutex_ held
    size_t AddReaderLocked(const std::string& name, const std::string& type);
    void Changed();  // with mutex_ held

    mutable std::mutex mutex_;
    mutable std::condition_variable changedCv_;
    std::vector<Reader> readers_;
    uint64_t changes_ = 0;
    uint64_t nextInsertion_ = 1;
    bool started_ = false;
    bool configured_ = false;
    Layout layout_ = Layout::Empty;
    std::map<std::string, uint32_t, std::less<>> calls_;
    std::map<std::string, std::deque<uint32_t>, std::less<>> failures_;
    // Registered for the rest of the process, so never freed.
    MsrDriver* msr_ = nullptr;
    SamDriver* sam_ = nullptr;
};

}  // namespace sim
