#include "bench_backend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "bench_window_loader.h"

namespace cardwire {
namespace {

constexpr uint32_t kContextTag = 0x01000000;
constexpr uint32_t kCardTag = 0x02000000;
constexpr uint32_t kStateIgnore = 0x0001;       // SCARD_STATE_IGNORE: the caller skips this record
constexpr uint32_t kAutoAllocate = 0xFFFFFFFF;  // SCARD_AUTOALLOCATE: not offered here
constexpr uint32_t kMaxSend = 65544;  // an extended APDU: header, 3 + 65535 + 2 length bytes
constexpr size_t kMaxAtr = sizeof(CW_READERSTATE::rgbAtr);
constexpr size_t kPruneAt = 256;  // stale handles kept before they are forgotten

sim::Bench& TheBench() {
    return sim::Bench::Instance();
}

bool Listable(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos;
}

struct Observed {
    uint32_t eventState = 0;
    std::vector<uint8_t> atr;
    bool changed = false;
};

// The record's view of its reader: changed when the card state bits, or the event count the
// caller last saw (upper 16 bits, when it passes one), differ from the reader's.
Observed Observe(uint32_t currentState, const sim::Bench::Slot& slot) {
    Observed seen;
    const uint32_t state = slot.card ? CW_STATE_PRESENT : CW_STATE_EMPTY;
    const uint32_t events = slot.events & 0xFFFF;
    const uint32_t knownEvents = currentState >> 16;
    seen.changed = (currentState & (CW_STATE_PRESENT | CW_STATE_EMPTY)) != state ||
                   (knownEvents != 0 && knownEvents != events);
    seen.eventState = state | (events << 16) | (seen.changed ? CW_STATE_CHANGED : 0);
    if (slot.card) seen.atr = slot.card->Atr();
    if (seen.atr.size() > kMaxAtr) seen.atr.resize(kMaxAtr);
    return seen;
}

}  // namespace

BenchBackend::BenchBackend() {
    TheBench().Start();
}

uint32_t BenchBackend::NewHandle(uint32_t tag, uint32_t* counter,
                                 bool (BenchBackend::*taken)(uint32_t)) {
    uint32_t value = 0;
    do {
        ++*counter;
        value = tag | (*counter & 0x00FFFFFF);
    } while (value == tag || (this->*taken)(value));
    return value;
}

void BenchBackend::PruneStale() {
    std::erase_if(cards_, [](const auto& entry) {
        return TheBench().Inserted(entry.second.insertion) == nullptr;
    });
}

uint32_t BenchBackend::Resolve(CWHANDLE card, Connection** connection,
                               std::shared_ptr<sim::Card>* held) {
    auto it = cards_.find(card);
    if (card == 0 || it == cards_.end()) return CW_E_INVALID_HANDLE;
    std::shared_ptr<sim::Card> inSlot = TheBench().Inserted(it->second.insertion);
    if (!inSlot) return CW_W_REMOVED_CARD;
    *connection = &it->second;
    *held = std::move(inSlot);
    return CW_S_SUCCESS;
}

uint32_t BenchBackend::EstablishContext(uint32_t scope, CWCONTEXT* context) {
    BringUpBenchWindow();
    uint32_t code = 0;
    if (TheBench().EnterCall("CwEstablishContext", &code)) return code;
    if (context == nullptr) return CW_E_INVALID_PARAMETER;
    if (scope > 2) return CW_E_INVALID_VALUE;  // user, terminal or system
    std::lock_guard lock(mutex_);
    const CWCONTEXT value = NewHandle(kContextTag, &nextContext_, &BenchBackend::ContextTaken);
    contexts_.insert(value);
    *context = value;
    return CW_S_SUCCESS;
}

uint32_t BenchBackend::ReleaseContext(CWCONTEXT context) {
    uint32_t code = 0;
    if (TheBench().EnterCall("CwReleaseContext", &code)) return code;
    std::lock_guard lock(mutex_);
    if (contexts_.erase(context) == 0) return CW_E_INVALID_HANDLE;
    // Its card handles go with it, as in pcsc-lite.
    std::erase_if(cards_, [context](const auto& entry) { return entry.second.context == context; });
    return CW_S_SUCCESS;
}

uint32_t BenchBackend::ListReaders(CWCONTEXT context, const char* /*groups: one group here*/,
                                   char* readers, uint32_t* readersLength) {
    uint32_t code = 0;
    if (TheBench().EnterCall("CwListReaders", &code)) return code;
    {
        std::lock_guard lock(mutex_);
        if (contexts_.count(context) == 0) return CW_E_INVALID_HANDLE;
    }
    if (readersLength == nullptr) return CW_E_INVALID_PARAMETER;
    std::string list;
    for (const std::string& name : TheBench().ReaderNames()) {
        if (!Listable(name)) continue;
        list += name;
        list += '\0';
    }
    if (list.empty()) return CW_E_NO_READERS_AVAILABLE;
    list += '\0';
    const auto size = static_cast<uint32_t>(list.size());
    if (readers == nullptr) {
        *readersLength = size;
        return CW_S_SUCCESS;
    }
    if (*readersLength == kAutoAllocate) return CW_E_INVALID_PARAMETER;
    if (*readersLength < size) return CW_E_INSUFFICIENT_BUFFER;
    std::memcpy(readers, list.data(), size);
    *readersLength = size;
    return CW_S_SUCCESS;
}

uint32_t BenchBackend::GetStatusChange(CWCONTEXT context, uint32_t timeout, CW_READERSTATE* states,
                                       uint32_t count) {
    uint32_t code = 0;
    sim::Bench& bench = TheBench();
    if (bench.EnterCall("CwGetStatusChange", &code)) return code;
    {
        std::lock_guard lock(mutex_);
        if (contexts_.count(context) == 0) return CW_E_INVALID_HANDLE;
    }
    if (count == 0) return CW_S_SUCCESS;
    if (states == nullptr) return CW_E_INVALID_PARAMETER;
    for (uint32_t i = 0; i < count; ++i) {
        if (states[i].szReader == nullptr) return CW_E_INVALID_VALUE;
    }
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (timeout != CW_INFINITE) {
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    }
    for (;;) {
        // Read the change count first, so a change made while the records are looked at still
        // ends the wait below.
        const uint64_t seen = bench.ChangeCount();
        std::vector<std::optional<Observed>> observed(count);
        bool changed = false;
        for (uint32_t i = 0; i < count; ++i) {
            if (states[i].dwCurrentState & kStateIgnore) continue;
            std::optional<sim::Bench::Slot> slot = bench.SlotOf(states[i].szReader);
            if (!slot) return CW_E_UNKNOWN_READER;
            observed[i] = Observe(states[i].dwCurrentState, *slot);
            changed = changed || observed[i]->changed;
        }
        if (changed) {
            for (uint32_t i = 0; i < count; ++i) {
                if (!observed[i]) continue;
                states[i].dwEventState = observed[i]->eventState;
                states[i].cbAtr = static_cast<uint32_t>(observed[i]->atr.size());
                std::copy(observed[i]->atr.begin(), observed[i]->atr.end(), states[i].rgbAtr);
            }
            return CW_S_SUCCESS;
        }
        if (timeout == 0 || !bench.WaitForChange(seen, deadline)) return CW_E_TIMEOUT;
        std::lock_guard lock(mutex_);
        if (contexts_.count(context) == 0) return CW_E_INVALID_HANDLE;  // released meanwhile
    }
}

uint32_t BenchBackend::Connect(CWCONTEXT context, const char* reader, uint32_t shareMode,
                               uint32_t preferredProtocols, CWHANDLE* card,
                               uint32_t* activeProtocol) {
    uint32_t code = 0;
    if (TheBench().EnterCall("CwConnect", &code)) return code;
    std::lock_guard lock(mutex_);
    if (contexts_.count(context) == 0) return CW_E_INVALID_HANDLE;
    if (reader == nullptr || card == nullptr || activeProtocol == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    if (shareMode != CW_SHARE_EXCLUSIVE && shareMode != CW_SHARE_SHARED) {
        return CW_E_INVALID_VALUE;
    }
    if (preferredProtocols == 0) return CW_E_INVALID_VALUE;
    std::optional<sim::Bench::Slot> slot = TheBench().SlotOf(reader);
    if (!slot) return CW_E_UNKNOWN_READER;
    if (!slot->card) return CW_E_NO_SMARTCARD;

    uint32_t protocol = CW_PROTOCOL_MEMORY;  // a memory card takes any request
    if (slot->card->Protocols() != CW_PROTOCOL_MEMORY) {
        const uint32_t common =
            preferredProtocols & slot->card->Protocols() & (CW_PROTOCOL_T0 | CW_PROTOCOL_T1);
        if (common == 0) return CW_E_PROTO_MISMATCH;
        protocol = common & CW_PROTOCOL_T0 ? CW_PROTOCOL_T0 : CW_PROTOCOL_T1;
    }
    for (const auto& [handle, other] : cards_) {
        const bool sameCard = other.insertion == slot->insertion;
        if (sameCard &&
            (shareMode == CW_SHARE_EXCLUSIVE || other.shareMode == CW_SHARE_EXCLUSIVE)) {
            return CW_E_SHARING_VIOLATION;
        }
    }
    if (cards_.size() >= kPruneAt) PruneStale();
    const CWHANDLE value = NewHandle(kCardTag, &nextCard_, &BenchBackend::CardTaken);
    cards_[value] = {context, reader, slot->insertion, protocol, shareMode};
    *card = value;
    *activeProtocol = protocol;
    return CW_S_SUCCESS;
}

uint32_t BenchBackend::Disconnect(CWHANDLE card, uint32_t disposition) {
    uint32_t code = 0;
    if (TheBench().EnterCall("CwDisconnect", &code)) return code;
    std::lock_guard lock(mutex_);
    auto it = cards_.find(card);
    if (card == 0 || it == cards_.end()) return CW_E_INVALID_HANDLE;
    if (disposition > CW_EJECT_CARD) return CW_E_INVALID_VALUE;
    // A removed card's handle is still freed. Eject leaves the card in the slot: the bench
    // has no mechanism, the user takes the card out.
    std::shared_ptr<sim::Card> held = TheBench().Inserted(it->second.insertion);
    if (held && (disposition == CW_RESET_CARD || disposition == CW_UNPOWER_CARD)) held->Reset();
    cards_.erase(it);
    return CW_S_SUCCESS;
}

uint32_t BenchBackend::Transmit(CWHANDLE card, const CW_IO_REQUEST* sendPci,
                                const uint8_t* sendBuffer, uint32_t sendLength,
                                CW_IO_REQUEST* recvPci, uint8_t* recvBuffer, uint32_t* recvLength) {
    return OnCard("CwTransmit", card, [&](const Connection& connection, sim::Card& held) {
        if (sendPci == nullptr || sendBuffer == nullptr || recvBuffer == nullptr ||
            recvLength == nullptr) {
            return CW_E_INVALID_PARAMETER;
        }
        if (sendLength == 0 || sendLength > kMaxSend) return CW_E_INVALID_PARAMETER;
        if (sendPci->dwProtocol != connection.protocol) return CW_E_PROTO_MISMATCH;

        // Copied first: the caller may pass one buffer for both directions.
        const std::vector<uint8_t> command(sendBuffer, sendBuffer + sendLength);
        const std::vector<uint8_t> response = held.Transmit(command, connection.protocol);
        const auto size = static_cast<uint32_t>(response.size());
        if (size > *recvLength) {
            *recvLength = size;  // what it takes, as pcsc-lite tells
            return CW_E_INSUFFICIENT_BUFFER;
        }
        std::copy(response.begin(), response.end(), recvBuffer);
        *recvLength = size;
        if (recvPci != nullptr) *recvPci = {connection.protocol, sizeof(CW_IO_REQUEST)};
        return CW_S_SUCCESS;
    });
}

uint32_t BenchBackend::GetReaderType(CWHANDLE card, uint8_t* text, uint32_t* textLength) {
    return OnCard("CwGetReaderType", card, [&](const Connection& connection, sim::Card&) {
        if (text == nullptr || textLength == nullptr) return CW_E_INVALID_PARAMETER;
        std::optional<size_t> reader = TheBench().FindReader(connection.reader);
        if (!reader) return CW_E_READER_UNAVAILABLE;
        const std::string type = TheBench().ReaderType(*reader);
        if (type.size() > *textLength) return CW_E_INSUFFICIENT_BUFFER;
        std::memcpy(text, type.data(), type.size());
        *textLength = static_cast<uint32_t>(type.size());
        return CW_S_SUCCESS;
    });
}

}  // namespace cardwire
