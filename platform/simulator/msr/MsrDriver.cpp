#include "MsrDriver.h"

namespace sim {

using win32::Reply;

namespace {

bool ValidDevice(int deviceNo) {
    return deviceNo >= 0 && deviceNo < MsrDriver::kDeviceCount;
}

// The six-byte commands: device number, 0xCC, the command, three zero bytes.
bool IsCommand(const std::vector<uint8_t>& input, uint8_t command) {
    return input.size() == 6 && input[1] == 0xCC && input[2] == command && input[3] == 0 &&
           input[4] == 0 && input[5] == 0;
}

}  // namespace

MsrDriver::~MsrDriver() {
    Unregister();
}

void MsrDriver::Register() {
    std::lock_guard lock(mutex_);
    if (registered_) return;
    win32::RegisterDriver(kPath, this);
    registered_ = true;
}

void MsrDriver::Unregister() {
    {
        std::lock_guard lock(mutex_);
        if (!registered_) return;
        registered_ = false;
    }
    // Outside our lock: it waits for calls into us to return.
    win32::UnregisterDriver(kPath);
    std::lock_guard lock(mutex_);
    for (Reader& reader : readers_) reader = Reader{};
}

std::vector<uint8_t> MsrDriver::TrackReply(const std::vector<uint8_t>& track1,
                                           const std::vector<uint8_t>& track2,
                                           const std::vector<uint8_t>& track3) {
    std::vector<uint8_t> reply{0x00};
    for (const auto* track : {&track1, &track2, &track3}) {
        reply.push_back(0x00);
        reply.push_back(static_cast<uint8_t>(track->size()));
        reply.insert(reply.end(), track->begin(), track->end());
    }
    return reply;
}

std::vector<uint8_t> MsrDriver::Shape(std::vector<uint8_t> reply) {
    if (shortNext_ && !reply.empty()) {
        shortNext_ = false;
        reply.pop_back();
    }
    return reply;
}

// Mutex held. A pending read takes the swipe at once and the swipe stays for one poll;
// otherwise it waits for the next read or poll.
bool MsrDriver::Deliver(int deviceNo, std::vector<uint8_t> reply) {
    Reader& reader = readers_[deviceNo];
    if (!reader.armed) return false;
    reader.armed = false;
    reader.swipeDelivered = false;
    reply = Shape(std::move(reply));
    if (reader.read) {
        win32::RequestId id = *reader.read;
        reader.read.reset();
        reader.swipeDelivered = win32::CompleteRequest(id, reply);
    }
    reader.swipe = std::move(reply);
    return true;
}

bool MsrDriver::Swipe(int deviceNo, const std::vector<uint8_t>& track1,
                      const std::vector<uint8_t>& track2, const std::vector<uint8_t>& track3) {
    if (!ValidDevice(deviceNo)) return false;
    for (const auto* track : {&track1, &track2, &track3}) {
        if (track->size() > kMaxTrack) return false;
    }
    std::lock_guard lock(mutex_);
    return Deliver(deviceNo, TrackReply(track1, track2, track3));
}

bool MsrDriver::SwipeUnreadable(int deviceNo) {
    if (!ValidDevice(deviceNo)) return false;
    std::lock_guard lock(mutex_);
    return Deliver(deviceNo, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
}

void MsrDriver::FailNext(DWORD error) {
    std::lock_guard lock(mutex_);
    failNext_ = error;
}

void MsrDriver::ReplyNext(std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    replyNext_ = std::move(bytes);
}

void MsrDriver::ShortNext() {
    std::lock_guard lock(mutex_);
    shortNext_ = true;
}

std::vector<MsrDriver::LoggedRequest> MsrDriver::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void MsrDriver::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool MsrDriver::Armed(int deviceNo) const {
    std::lock_guard lock(mutex_);
    return ValidDevice(deviceNo) && readers_[deviceNo].armed;
}

bool MsrDriver::ReadInDriver(int deviceNo) const {
    std::lock_guard lock(mutex_);
    return ValidDevice(deviceNo) && readers_[deviceNo].read.has_value();
}

size_t MsrDriver::OpenCount() const {
    std::lock_guard lock(mutex_);
    return openCount_;
}

DWORD MsrDriver::Open(HANDLE) {
    std::lock_guard lock(mutex_);
    ++openCount_;
    return ERROR_SUCCESS;
}

void MsrDriver::Close(HANDLE) {
    std::lock_guard lock(mutex_);
    if (openCount_ != 0) --openCount_;
}

Reply MsrDriver::Read(int deviceNo, win32::RequestId id) {
    Reader& reader = readers_[deviceNo];
    if (reader.read) return Reply::Failed(ERROR_BUSY);
    if (reader.swipe && reader.swipeDelivered) {
        // A new read means the reply that completed the last one was seen.
        reader.swipe.reset();
        reader.swipeDelivered = false;
    }
    if (reader.swipe) {
        std::vector<uint8_t> reply = std::move(*reader.swipe);
        reader.swipe.reset();
        return Reply::Done(std::move(reply));
    }
    reader.armed = true;
    reader.read = id;
    return Reply::Pending();
}

Reply MsrDriver::Wait(int deviceNo) {
    Reader& reader = readers_[deviceNo];
    if (!reader.swipe) return Reply::Done();
    std::vector<uint8_t> reply = std::move(*reader.swipe);
    reader.swipe.reset();
    reader.swipeDelivered = false;
    return Reply::Done(std::move(reply));
}

Reply MsrDriver::Disable(int deviceNo) {
    Reader& reader = readers_[deviceNo];
    if (reader.read) win32::FailRequest(*reader.read, ERROR_OPERATION_ABORTED);
    reader = Reader{};
    return Reply::Done({0x00});
}

Reply MsrDriver::Control(const win32::Request& request) {
    std::lock_guard lock(mutex_);
    requests_.push_back({request.code, request.input});
    if (failNext_) {
        DWORD error = *failNext_;
        failNext_.reset();
        return Reply::Failed(error);
    }
    if (replyNext_) {
        std::vector<uint8_t> bytes = std::move(*replyNext_);
        replyNext_.reset();
        return Reply::Done(std::move(bytes));
    }
    int deviceNo = request.input.empty() ? -1 : request.input[0];
    if (!ValidDevice(deviceNo)) return Reply::Failed(ERROR_INVALID_PARAMETER);
    switch (request.code) {
        case kReadCode:
            if (!IsCommand(request.input, 0x02)) return Reply::Failed(ERROR_INVALID_PARAMETER);
            return Read(deviceNo, request.id);
        case kWaitCode:
            if (request.input.size() != 1) return Reply::Failed(ERROR_INVALID_PARAMETER);
            return Wait(deviceNo);
        case kDisableCode:
            if (!IsCommand(request.input, 0x04)) return Reply::Failed(ERROR_INVALID_PARAMETER);
            return Disable(deviceNo);
        default:
            return Reply::Failed(ERROR_INVALID_FUNCTION);
    }
}

void MsrDriver::Cancelled(win32::RequestId id) {
    std::lock_guard lock(mutex_);
    // The reader stays armed: the library still counts its read as waiting and will poll.
    for (Reader& reader : readers_) {
        if (reader.read == id) reader.read.reset();
    }
}

}  // namespace sim
