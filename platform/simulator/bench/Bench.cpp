#include "Bench.h"

#include <cctype>

#include "Card.h"
#include "CardRegistry.h"
#include "MsrDriver.h"
#include "ProcessorCard.h"
#include "SamDriver.h"

namespace sim {
namespace {

// Reader kinds whose type text is known, found in the reader's name.
constexpr const char* kReaderKinds[] = {"QV480ZN", "VANTU340"};
constexpr std::string_view kVendor = "ZORVANE ";

std::string TypeFromName(const std::string& name) {
    for (const char* kind : kReaderKinds) {
        if (name.find(kind) != std::string::npos) return kind;
    }
    std::string type = name;
    if (type.starts_with(kVendor)) type.erase(0, kVendor.size());
    size_t end = type.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(type[end - 1]))) --end;
    if (end < type.size() && end > 0 && type[end - 1] == ' ') type.erase(end - 1);
    return type;
}

}  // namespace

Bench& Bench::Instance() {
    // Never destroyed: the drivers stay registered and cards stay valid while other libraries
    // shut down.
    static Bench* bench = new Bench;
    return *bench;
}

Bench::Bench() = default;
Bench::~Bench() = default;

void Bench::Start() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    msr_ = new MsrDriver;
    msr_->Register();
    sam_ = new SamDriver;
    sam_->Register();
    if (configured_) {
        PlaceSams(layout_);
    } else {
        ApplyLayout(Layout::Default);
    }
}

void Bench::Reset(Layout layout) {
    std::lock_guard lock(mutex_);
    ApplyLayout(layout);
    calls_.clear();
    failures_.clear();
}

void Bench::ApplyLayout(Layout layout) {
    configured_ = true;
    layout_ = layout;
    readers_.clear();
    if (layout == Layout::Default) {
        AddReaderLocked(kDesktopReader, "QV480ZN");
        AddReaderLocked(kSelfServiceReader, "VANTU340");
        std::shared_ptr<Card> card = MakeT1Card();
        card->Reset();
        readers_[0].slot = {card, nextInsertion_++, 1};
    }
    PlaceSams(layout);
    Changed();
}

void Bench::PlaceSams(Layout layout) {
    if (sam_ == nullptr) return;  // not started yet
    for (int slot = 0; slot < SamDriver::kSlotCount; ++slot) sam_->Remove(slot);
    if (layout == Layout::Default) sam_->Insert(0, MakeSamCard());
}

size_t Bench::AddReaderLocked(const std::string& name, const std::string& type) {
    configured_ = true;
    readers_.push_back({name, type.empty() ? TypeFromName(name) : type, {}});
    Changed();
    return readers_.size() - 1;
}

size_t Bench::AddReader(const std::string& name, const std::string& type) {
    std::lock_guard lock(mutex_);
    return AddReaderLocked(name, type);
}

void Bench::SetReaders(const std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    readers_.clear();
    for (const std::string& name : names) AddReaderLocked(name, {});
    configured_ = true;
    Changed();
}

std::vector<std::string> Bench::ReaderNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Reader& reader : readers_) names.push_back(reader.name);
    return names;
}

size_t Bench::ReaderCount() const {
    std::lock_guard lock(mutex_);
    return readers_.size();
}

std::optional<size_t> Bench::FindReader(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < readers_.size(); ++i) {
        if (readers_[i].name == name) return i;
    }
    return std::nullopt;
}

std::string Bench::ReaderType(size_t reader) const {
    std::lock_guard lock(mutex_);
    return reader < readers_.size() ? readers_[reader].type : std::string();
}

bool Bench::Insert(size_t reader, std::shared_ptr<Card> card) {
    if (!card) return false;
    std::lock_guard lock(mutex_);
    if (reader >= readers_.size()) return false;
    card->Reset();
    Slot& slot = readers_[reader].slot;
    slot.card = std::move(card);
    slot.insertion = nextInsertion_++;
    ++slot.events;
    Changed();
    return true;
}

bool Bench::Remove(size_t reader) {
    std::lock_guard lock(mutex_);
    if (reader >= readers_.size() || !readers_[reader].slot.card) return false;
    Slot& slot = readers_[reader].slot;
    slot.card.reset();
    slot.insertion = 0;
    ++slot.events;
    Changed();
    return true;
}

bool Bench::CardIn(size_t reader) const {
    std::lock_guard lock(mutex_);
    return reader < readers_.size() && readers_[reader].slot.card != nullptr;
}

std::shared_ptr<Card> Bench::CardAt(size_t reader) const {
    std::lock_guard lock(mutex_);
    return reader < readers_.size() ? readers_[reader].slot.card : nullptr;
}

std::optional<Bench::Slot> Bench::SlotOf(std::string_view readerName) const {
    std::lock_guard lock(mutex_);
    for (const Reader& reader : readers_) {
        if (reader.name == readerName) return reader.slot;
    }
    return std::nullopt;
}

std::shared_ptr<Card> Bench::Inserted(uint64_t insertion) const {
    if (insertion == 0) return nullptr;
    std::lock_guard lock(mutex_);
    for (const Reader& reader : readers_) {
        if (reader.slot.insertion == insertion) return reader.slot.card;
    }
    return nullptr;
}

std::shared_ptr<Card> Bench::MakeCard(const std::string& model) {
    return MakeCardModel(model);
}

std::vector<std::string> Bench::CardModels() {
    return CardModelNames();
}

void Bench::FailNext(const std::string& function, uint32_t code) {
    std::lock_guard lock(mutex_);
    failures_[function].push_back(code);
}

bool Bench::EnterCall(std::string_view function, uint32_t* code) {
    std::lock_guard lock(mutex_);
    auto count = calls_.find(function);
    if (count == calls_.end()) count = calls_.emplace(std::string(function), 0).first;
    ++count->second;
    auto armed = failures_.find(function);
    if (armed == failures_.end() || armed->second.empty()) return false;
    *code = armed->second.front();
    armed->second.pop_front();
    return true;
}

uint32_t Bench::CallCount(std::string_view function) const {
    std::lock_guard lock(mutex_);
    auto count = calls_.find(function);
    return count == calls_.end() ? 0 : count->second;
}

void Bench::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    failures_.clear();
}

uint64_t Bench::ChangeCount() const {
    std::lock_guard lock(mutex_);
    return changes_;
}

bool Bench::WaitForChange(uint64_t seen,
                          std::optional<std::chrono::steady_clock::time_point> deadline) const {
    std::unique_lock lock(mutex_);
    auto changed = [&] { return changes_ != seen; };
    if (!deadline) {
        changedCv_.wait(lock, changed);
        return true;
    }
    return changedCv_.wait_until(lock, *deadline, changed);
}

void Bench::Changed() {
    ++changes_;
    changedCv_.notify_all();
}

MsrDriver* Bench::Msr() {
    std::lock_guard lock(mutex_);
    return msr_;
}

SamDriver* Bench::Sam() {
    std::lock_guard lock(mutex_);
    return sam_;
}

}  // namespace sim
