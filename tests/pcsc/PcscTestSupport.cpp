#include "PcscTestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "PcscEnvironment.h"
#include "VirtualCard.h"
#include "VpcdLink.h"

namespace pcsctest {

namespace {

// One pcscd and one slot 1 serve every build tree on the machine: test programs of two
// trees run at once would insert cards into each other's tests (and the service-stop test
// stops pcscd under the other). The environment's lock file makes them take turns.
class ExclusiveUse final : public ::testing::Environment {
  public:
    void SetUp() override {
        const EnvDir dir;
        if (dir.Status() == EnvDir::State::Missing) {
            return;  // pcscd, if any, is not the environment's: no lock
        }
        if (dir.Status() == EnvDir::State::Refused) {
            ADD_FAILURE() << "the pcsc test environment's folder is not ours alone: "
                          << dir.Reason();
            return;
        }
        std::string error;
        fd_ = dir.OpenLock(&error);
        if (fd_ < 0) {
            ADD_FAILURE() << "the pcsc tests' lock: " << error;
        } else if (flock(fd_, LOCK_EX) != 0) {
            ADD_FAILURE() << "the pcsc tests' lock: " << std::strerror(errno);
            close(fd_);
            fd_ = -1;
        }
    }
    void TearDown() override {
        if (fd_ >= 0) {
            close(fd_);  // releases the lock
            fd_ = -1;
        }
    }

  private:
    int fd_ = -1;
};

const ::testing::Environment* const kExclusiveUse =
    ::testing::AddGlobalTestEnvironment(new ExclusiveUse);

}  // namespace

Context::~Context() {
    if (status == CW_S_SUCCESS) {
        CwReleaseContext(handle);
    }
}

std::unique_ptr<Context> OpenContext() {
    auto context = std::make_unique<Context>();
    context->status = CwEstablishContext(0, nullptr, nullptr, &context->handle);
    return context;
}

uint32_t ListReaders(CWCONTEXT context, std::vector<std::string>* names) {
    uint32_t length = 0;
    if (const uint32_t status = CwListReaders(context, nullptr, nullptr, &length);
        status != CW_S_SUCCESS) {
        return status;
    }
    std::vector<char> block(length);
    if (const uint32_t status = CwListReaders(context, nullptr, block.data(), &length);
        status != CW_S_SUCCESS) {
        return status;
    }
    names->clear();
    for (size_t at = 0; at < length && block[at] != '\0';) {
        names->emplace_back(&block[at]);
        at += names->back().size() + 1;
    }
    return CW_S_SUCCESS;
}

bool WaitForState(CWCONTEXT context, const char* reader, const std::function<bool(uint32_t)>& done,
                  CW_READERSTATE* last) {
    const auto deadline = std::chrono::steady_clock::now() + kStateDeadline;
    CW_READERSTATE record{};
    record.szReader = reader;
    record.dwCurrentState = CW_STATE_UNAWARE;
    do {
        const uint32_t status = CwGetStatusChange(context, 250, &record, 1);
        if (status == CW_S_SUCCESS) {
            *last = record;
            if (done(record.dwEventState)) {
                return true;
            }
            record.dwCurrentState = record.dwEventState & ~CW_STATE_CHANGED;
        } else if (status != CW_E_TIMEOUT) {
            ADD_FAILURE() << "status call failed: 0x" << std::hex << status;
            return false;
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void RecordingCard::Reset() {
    const std::lock_guard<std::mutex> lock(mutex_);
    card_->Reset();
}

std::vector<uint8_t> RecordingCard::Transmit(const std::vector<uint8_t>& command,
                                             uint32_t protocol) {
    const std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(command);
    return card_->Transmit(command, protocol);
}

std::vector<std::vector<uint8_t>> RecordingCard::TakeCommands() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(commands_, {});
}

InsertedCard::InsertedCard(std::shared_ptr<sim::Card> model, int slot) {
    // vpcd's ports are open only inside the environment's network namespace.
    const int ns = EnvNetworkNamespace();
    InNetworkNamespace(
        ns,
        [&] {
            fd_ = vcard::ConnectToVpcd("127.0.0.1", static_cast<uint16_t>(vcard::kBasePort + slot),
                                       &error_);
        },
        &error_);
    if (ns >= 0) {
        close(ns);
    }
    if (fd_ < 0 || pipe2(stop_, O_CLOEXEC) != 0) {
        return;
    }
    thread_ = std::thread([this, card = vcard::VirtualCard(std::move(model))]() mutable {
        std::string error;
        vcard::Serve(fd_, card, stop_[0], &error);
    });
}

void InsertedCard::Remove() {
    if (thread_.joinable()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(stop_[1], &byte, 1);
        thread_.join();
    }
    // Closing the connection is what vpcd takes for a removal.
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    for (int& end : stop_) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }
}

InsertedCard::~InsertedCard() {
    Remove();
}

}  // namespace pcsctest
