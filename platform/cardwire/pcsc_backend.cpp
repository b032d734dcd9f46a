// The "pcsc" backend: every reader that pcscd serves, through pcsc-lite.
//
// The one file of the project that includes <winscard.h>. pcsc-lite's handles and DWORDs
// are as wide as a long here while the console's are 32 bits, so contexts and cards are
// kept in tables under 32-bit ids, and records are translated (pcsc_translate.h).
// pcsc-lite's status codes are the PC/SC values the console expects and pass through.
#include <winscard.h>
#include <reader.h>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Backend.h"
#include "pcsc_storage.h"
#include "pcsc_translate.h"
#include "pcsc_watch.h"

namespace cardwire {

namespace {

uint32_t Status(LONG rv) {
    return static_cast<uint32_t>(rv);
}

struct CardEntry {
    SCARDHANDLE handle;
    CWCONTEXT context;
    DWORD protocol;
    std::string reader;
};

// The protocol header pcsc-lite wants for a protocol: its own for T=0, T=1 and raw, a
// header of its size for anything else (pcsc-lite then says whether it fits the card).
SCARD_IO_REQUEST NativePci(uint32_t protocol) {
    return SCARD_IO_REQUEST{protocol, sizeof(SCARD_IO_REQUEST)};
}

// Attribute failures that mean "this reader does not say", so another source is tried.
bool AttributeMissing(LONG rv) {
    return rv == SCARD_E_UNSUPPORTED_FEATURE || rv == SCARD_E_NOT_TRANSACTED ||
           rv == SCARD_E_INSUFFICIENT_BUFFER || rv == SCARD_E_INVALID_PARAMETER;
}

// The client sockets of this process connected to pcscd's socket.
std::set<int> SocketsToPcscd() {
    const char* configured = std::getenv("PCSCLITE_CSOCK_NAME");
    const std::string path = configured != nullptr ? configured : "/run/pcscd/pcscd.comm";
    std::set<int> found;
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return found;
    while (const dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(fds)) continue;
        sockaddr_un peer{};
        socklen_t length = sizeof(peer);
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
            peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path))
            continue;
        const size_t pathLength =
            strnlen(peer.sun_path, length - offsetof(sockaddr_un, sun_path));
        if (std::string(peer.sun_path, pathLength) == path) found.insert(static_cast<int>(fd));
    }
    closedir(fds);
    return found;
}

// The watching thread's status call, on a context of its own: a context serves one call at a
// time, and the console's must stay free.
class WatchSource final : public pcsc::StatusSource {
  public:
    WatchSource() {
        // pcsc-lite gives each context a socket of its own to pcscd; the one that comes with
        // this context tells whether pcscd has sent the wait something, or gone.
        const std::set<int> before = SocketsToPcscd();
        opened_ = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context_);
        if (opened_ != SCARD_S_SUCCESS) return;
        std::vector<int> added;
        for (const int fd : SocketsToPcscd())
            if (before.count(fd) == 0) added.push_back(fd);
        // Another thread's context made at the same moment leaves it unknown: then the
        // watch is never quiet, and every poll goes to pcscd as before.
        if (added.size() == 1) socket_ = added.front();
    }
    ~WatchSource() override {
        if (opened_ == SCARD_S_SUCCESS) SCardReleaseContext(context_);
    }

    uint32_t Wait(const std::vector<std::string>& readers,
                  std::vector<pcsc::SeenState>& seen) override {
        if (opened_ != SCARD_S_SUCCESS) return Status(opened_);
        std::vector<SCARD_READERSTATE> records(readers.size());
        for (size_t i = 0; i < readers.size(); ++i) {
            records[i].szReader = readers[i].c_str();
            records[i].dwCurrentState = seen[i].eventState;
        }
        const LONG rv = SCardGetStatusChange(context_, INFINITE, records.data(),
                                             static_cast<DWORD>(records.size()));
        if (rv != SCARD_S_SUCCESS) return Status(rv);
        for (size_t i = 0; i < readers.size(); ++i) {
            CW_READERSTATE state{};
            pcsc::PutReaderState({records[i].dwEventState, records[i].cbAtr, records[i].rgbAtr,
                                  sizeof(records[i].rgbAtr)},
                                 &state);
            seen[i] = pcsc::SeenIn(state);
        }
        return CW_S_SUCCESS;
    }

    void Cancel() override {
        if (opened_ == SCARD_S_SUCCESS) SCardCancel(context_);
    }

    bool Quiet() const override {
        if (socket_ < 0) return false;
        pollfd waiting{socket_, POLLIN, 0};
        return poll(&waiting, 1, 0) == 0;
    }

  private:
    int socket_ = -1;
    SCARDCONTEXT context_ = 0;
    LONG opened_ = SCARD_E_NO_SERVICE;
};

class PcscBackend;
std::atomic<PcscBackend*> exitStopTarget{nullptr};

// Stops the backend's watching thread when the process ends.
struct ExitStop {
    ~ExitStop();
};

class PcscBackend final : public Backend {
  public:
    PcscBackend() {
        // Made at the first backend, so run before pcsc-lite's own end-of-process cleanup,
        // which frees what a thread still waiting in it would use.
        static const ExitStop stop;
        exitStopTarget = this;
    }
    ~PcscBackend() override {
        PcscBackend* self = this;
        exitStopTarget.compare_exchange_strong(self, nullptr);
        StopWatch();
    }

    // Ends the watching thread; joined once the lock is let go, so no status call waits on it.
    void StopWatch() {
        std::unique_ptr<pcsc::StateWatch> ended;
        std::lock_guard lock(watchMutex_);
        ended = std::move(watch_);
    }

    uint32_t EstablishContext(uint32_t scope, CWCONTEXT* context) override {
        if (context == nullptr) {
            return CW_E_INVALID_PARAMETER;
        }
        SCARDCONTEXT native = 0;
        const LONG rv = SCardEstablishContext(scope, nullptr, nullptr, &native);
        if (rv != SCARD_S_SUCCESS) {
            return Status(rv);
        }
        {
            std::lock_guard lock(mutex_);
            const uint32_t id = NewId();
            contexts_[id] = native;
            *context = id;
        }
        std::lock_guard lock(watchMutex_);
        watchRefused_ = false;  // a new context: the service may be back
        return CW_S_SUCCESS;
    }

    uint32_t ReleaseContext(CWCONTEXT context) override {
        SCARDCONTEXT native = 0;
        bool lastContext = false;
        {
            std::lock_guard lock(mutex_);
            const auto it = contexts_.find(context);
            if (it == contexts_.end()) {
                return CW_E_INVALID_HANDLE;
            }
            native = it->second;
            // pcsc-lite forgets the context and its cards whatever the daemon answers.
            contexts_.erase(it);
            std::erase_if(cards_, [&](const auto& row) { return row.second.context == context; });
            lastContext = contexts_.empty();
        }
        // With the last context goes the watching thread's own.
        if (lastContext) StopWatch();
        return Status(SCardReleaseContext(native));
    }

    uint32_t ListReaders(CWCONTEXT context, const char* groups, char* readers,
                         uint32_t* readersLength) override {
        const auto native = FindContext(context);
        if (!native) {
            return CW_E_INVALID_HANDLE;
        }
        if (readersLength == nullptr) {
            return CW_E_INVALID_PARAMETER;
        }
        std::vector<char> names;
        LONG rv = SCARD_E_INSUFFICIENT_BUFFER;
        // The list can grow between asking its size and fetching it: ask again a few times.
        for (int attempt = 0; attempt < 3 && rv == SCARD_E_INSUFFICIENT_BUFFER; ++attempt) {
            DWORD length = 0;
            rv = SCardListReaders(*native, groups, nullptr, &length);
            if (rv != SCARD_S_SUCCESS) {
                return Status(rv);
            }
            names.assign(length, '\0');
            rv = SCardListReaders(*native, groups, names.data(), &length);
            names.resize(std::min<size_t>(length, names.size()));
        }
        if (rv != SCARD_S_SUCCESS) {
            return Status(rv);
        }
        return pcsc::PutReaderList(names.data(), names.size(), readers, readersLength);
    }

    uint32_t GetStatusChange(CWCONTEXT context, uint32_t timeout, CW_READERSTATE* states,
                             uint32_t count) override {
        const auto native = FindContext(context);
        if (!native) {
            return CW_E_INVALID_HANDLE;
        }
        if (const uint32_t status = pcsc::CheckReaderStates(states, count);
            status != CW_S_SUCCESS) {
            return status;
        }
        if (count == 0) {
            return CW_S_SUCCESS;  // nothing to watch: never wait out the time limit for it
        }
        const bool poll = pcsc::AllUnaware(states, count);
        if (poll && AnsweredByWatch(states, count)) {
            return CW_S_SUCCESS;
        }
        std::vector<SCARD_READERSTATE> records(count);
        for (uint32_t i = 0; i < count; ++i) {
            records[i].szReader = states[i].szReader;
            records[i].pvUserData = reinterpret_cast<void*>(uintptr_t{states[i].pvUserData});
            records[i].dwCurrentState = states[i].dwCurrentState;
        }
        const LONG rv = SCardGetStatusChange(*native, timeout, records.data(), count);
        if (rv != SCARD_S_SUCCESS) {
            return Status(rv);
        }
        for (uint32_t i = 0; i < count; ++i) {
            pcsc::PutReaderState({records[i].dwEventState, records[i].cbAtr, records[i].rgbAtr,
                                  sizeof(records[i].rgbAtr)},
                                 &states[i]);
        }
        Observed(states, count, poll);
        return CW_S_SUCCESS;
    }

    uint32_t Connect(CWCONTEXT context, const char* reader, uint32_t shareMode,
                     uint32_t preferredProtocols, CWHANDLE* card,
                     uint32_t* activeProtocol) override {
        const auto native = FindContext(context);
        if (!native) {
            return CW_E_INVALID_HANDLE;
        }
        if (card == nullptr || activeProtocol == nullptr) {
            return CW_E_INVALID_PARAMETER;
        }
        if (reader == nullptr) {
            return CW_E_UNKNOWN_READER;
        }
        SCARDHANDLE handle = 0;
        DWORD protocol = 0;
        const LONG rv =
            SCardConnect(*native, reader, shareMode, preferredProtocols, &handle, &protocol);
        if (rv != SCARD_S_SUCCESS) {
            return Status(rv);
        }
        {
            std::lock_guard lock(mutex_);
            const uint32_t id = NewId();
            cards_[id] = CardEntry{handle, context, protocol, reader};
            *card = id;
            *activeProtocol = static_cast<uint32_t>(protocol);
        }
        ForgetInWatch(reader);
        return CW_S_SUCCESS;
    }

    uint32_t Disconnect(CWHANDLE card, uint32_t disposition) override {
        const auto entry = FindCard(card);
        if (!entry) {
            return CW_E_INVALID_HANDLE;
        }
        const LONG rv = SCardDisconnect(entry->handle, disposition);
        // On another failure the handle still holds the card: the caller may try again.
        if (rv == SCARD_S_SUCCESS || rv == SCARD_E_INVALID_HANDLE) {
            std::lock_guard lock(mutex_);
            cards_.erase(card);
        }
        ForgetInWatch(entry->reader.c_str());
        return Status(rv);
    }

    uint32_t Transmit(CWHANDLE card, const CW_IO_REQUEST* sendPci, const uint8_t* sendBuffer,
                      uint32_t sendLength, CW_IO_REQUEST* recvPci, uint8_t* recvBuffer,
                      uint32_t* recvLength) override {
        const auto entry = FindCard(card);
        if (!entry) {
            return CW_E_INVALID_HANDLE;
        }
        if (sendPci == nullptr || sendBuffer == nullptr || recvBuffer == nullptr ||
            recvLength == nullptr) {
            return CW_E_INVALID_PARAMETER;
        }
        // Read before the call: the console passes one header as both send and receive.
        const uint32_t protocol = sendPci->dwProtocol;
        const SCARD_IO_REQUEST send = NativePci(protocol);
        DWORD length = *recvLength;
        // No receive header to pcsc-lite: it hands back the driver's protocol number (0 for
        // T=0, 1 for T=1), which reads as the wrong protocol in PC/SC terms.
        const LONG rv = SCardTransmit(entry->handle, &send, sendBuffer, sendLength, nullptr,
                                      recvBuffer, &length);
        if (rv != SCARD_S_SUCCESS) {
            return Status(rv);
        }
        *recvLength = static_cast<uint32_t>(std::min<DWORD>(length, *recvLength));
        if (recvPci != nullptr) {
            *recvPci = CW_IO_REQUEST{protocol, sizeof(CW_IO_REQUEST)};
        }
        return CW_S_SUCCESS;
    }

    uint32_t GetReaderType(CWHANDLE card, uint8_t* text, uint32_t* textLength) override {
        const auto entry = FindCard(card);
        if (!entry) {
            return CW_E_INVALID_HANDLE;
        }
        if (text == nullptr || textLength == nullptr) {
            return CW_E_INVALID_PARAMETER;
        }
        for (const DWORD tag : {DWORD{SCARD_ATTR_VENDOR_IFD_TYPE}, DWORD{SCARD_ATTR_VENDOR_NAME}}) {
            uint8_t attribute[MAX_BUFFER_SIZE] = {};
            DWORD length = sizeof(attribute);
            const LONG rv = SCardGetAttrib(entry->handle, tag, attribute, &length);
            if (rv == SCARD_S_SUCCESS) {
                const auto type =
                    pcsc::AttributeText(attribute, std::min<size_t>(length, sizeof(attribute)));
                if (!type.empty()) {
                    return pcsc::PutReaderType(type, text, textLength);
                }
            } else if (!AttributeMissing(rv)) {
                return Status(rv);
            }
        }
        return pcsc::PutReaderType(pcsc::ReaderTypeFromName(entry->reader), text, textLength);
    }

    // ---- memory cards: the calls a PC/SC storage-card command carries ----

    uint32_t SLE4442ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                             uint32_t* length) override {
        return Read(card, buffer, address, length);
    }
    uint32_t SLE4442WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) override {
        return Write(card, data, address, length);
    }
    uint32_t SLE4442Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2, uint8_t psc3) override {
        const uint8_t code[] = {psc1, psc2, psc3};
        return Verify(card, code, sizeof(code));
    }
    uint32_t SLE4428WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) override {
        return Write(card, data, address, length);
    }
    uint32_t SLE4428ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                             uint32_t* length) override {
        return Read(card, buffer, address, length);
    }
    uint32_t SLE4428Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2) override {
        const uint8_t code[] = {psc1, psc2};
        return Verify(card, code, sizeof(code));
    }
    uint32_t SLE4404ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                               uint32_t* length) override {
        return Read(card, buffer, address, length);
    }
    uint32_t SLE4404VerifyUserCode(CWHANDLE card, uint8_t code1, uint8_t code2) override {
        const uint8_t code[] = {code1, code2};
        return Verify(card, code, sizeof(code));
    }
    uint32_t SLE4404VerifyMemoryCode(CWHANDLE card, uint8_t code1, uint8_t code2, uint8_t code3,
                                     uint8_t code4) override {
        const uint8_t code[] = {code1, code2, code3, code4};
        return Verify(card, code, sizeof(code));
    }
    uint32_t SLE4404WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                uint32_t length) override {
        return Write(card, data, address, length);
    }
    uint32_t SLE4436ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                               uint32_t* length) override {
        return Read(card, buffer, address, length);
    }
    uint32_t SLE4436WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                uint32_t length) override {
        return Write(card, data, address, length);
    }
    uint32_t SLE4436VerifyTransport(CWHANDLE card, uint8_t code1, uint8_t code2,
                                    uint8_t code3) override {
        const uint8_t code[] = {code1, code2, code3};
        return Verify(card, code, sizeof(code));
    }

  protected:
    // The other memory-card calls have no storage-card command; a stale handle says so first.
    uint32_t Unsupported(CWHANDLE card) override {
        return FindCard(card) ? CW_E_UNSUPPORTED_FEATURE : CW_E_INVALID_HANDLE;
    }

  private:
    // Connecting and disconnecting change the reader's sharing state.
    void ForgetInWatch(const char* reader) {
        std::lock_guard lock(watchMutex_);
        if (watch_) watch_->Forget(reader);
    }

    bool AnsweredByWatch(CW_READERSTATE* states, uint32_t count) {
        std::lock_guard lock(watchMutex_);
        return watch_ && watch_->Answer(states, count);
    }

    // After pcscd answered: what it said goes to the watch, and a poll of readers the watch
    // does not cover starts one that does.
    void Observed(const CW_READERSTATE* states, uint32_t count, bool poll) {
        std::unique_ptr<pcsc::StateWatch> ended;
        std::lock_guard lock(watchMutex_);
        if (watch_ && watch_->Failed()) {
            // Not started again until a new context: a wait that fails at once would
            // otherwise cost a thread per poll.
            ended = std::move(watch_);
            watchRefused_ = true;
        }
        if (watch_) watch_->Observed(states, count);
        if (!poll || watchRefused_) return;
        std::vector<std::string> readers = watch_ ? watch_->Readers() : std::vector<std::string>();
        for (uint32_t i = 0; i < count; ++i) {
            if (std::find(readers.begin(), readers.end(), states[i].szReader) == readers.end())
                readers.emplace_back(states[i].szReader);
        }
        if (watch_ && readers.size() == watch_->Readers().size()) return;
        if (readers.size() > pcsc::kMaxWatchedReaders) return;
        ended = std::move(watch_);
        watch_ = std::make_unique<pcsc::StateWatch>(std::move(readers),
                                                    std::make_unique<WatchSource>());
        watch_->Observed(states, count);
    }

    // Ids are never 0 (the console's "no handle") and never one still in use.
    uint32_t NewId() {
        do {
            ++lastId_;
        } while (lastId_ == 0 || contexts_.count(lastId_) != 0 || cards_.count(lastId_) != 0);
        return lastId_;
    }

    std::optional<SCARDCONTEXT> FindContext(CWCONTEXT context) {
        std::lock_guard lock(mutex_);
        const auto it = contexts_.find(context);
        if (it == contexts_.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    std::optional<CardEntry> FindCard(CWHANDLE card) {
        std::lock_guard lock(mutex_);
        const auto it = cards_.find(card);
        if (it == cards_.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    // A storage-card command goes under the protocol the card was connected with.
    static pcsc::Exchange ExchangeWith(const CardEntry& entry) {
        return [handle = entry.handle, protocol = entry.protocol](
                   const std::vector<uint8_t>& command, std::vector<uint8_t>* response) {
            const SCARD_IO_REQUEST send = NativePci(static_cast<uint32_t>(protocol));
            response->assign(MAX_BUFFER_SIZE, 0);
            DWORD length = response->size();
            const LONG rv = SCardTransmit(handle, &send, command.data(), command.size(), nullptr,
                                          response->data(), &length);
            response->resize(rv == SCARD_S_SUCCESS ? std::min<size_t>(length, MAX_BUFFER_SIZE) : 0);
            return Status(rv);
        };
    }

    uint32_t Read(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
        const auto entry = FindCard(card);
        return entry ? pcsc::StorageRead(ExchangeWith(*entry), address, buffer, length)
                     : CW_E_INVALID_HANDLE;
    }

    uint32_t Write(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
        const auto entry = FindCard(card);
        return entry ? pcsc::StorageWrite(ExchangeWith(*entry), data, address, length)
                     : CW_E_INVALID_HANDLE;
    }

    uint32_t Verify(CWHANDLE card, const uint8_t* code, uint32_t count) {
        const auto entry = FindCard(card);
        return entry ? pcsc::StorageVerify(ExchangeWith(*entry), code, count) : CW_E_INVALID_HANDLE;
    }

    std::mutex mutex_;
    std::mutex watchMutex_;  // never held with mutex_
    std::unique_ptr<pcsc::StateWatch> watch_;
    bool watchRefused_ = false;
    std::map<CWCONTEXT, SCARDCONTEXT> contexts_;
    std::map<CWHANDLE, CardEntry> cards_;
    uint32_t lastId_ = 0;
};

ExitStop::~ExitStop() {
    if (PcscBackend* backend = exitStopTarget.load()) backend->StopWatch();
}

}  // namespace

std::unique_ptr<Backend> MakePcscBackend() {
    return std::make_unique<PcscBackend>();
}

}  // namespace cardwire
