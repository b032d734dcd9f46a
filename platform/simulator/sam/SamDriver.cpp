#include "SamDriver.h"

namespace sim {

namespace {

// Windows' ERROR_NOT_READY: the slot holds a SAM that is not powered or not negotiated.
constexpr DWORD kErrorNotReady = 21;

uint32_t GetLe32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

void PutLe32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> Le32Reply(uint32_t value) {
    std::vector<uint8_t> bytes;
    PutLe32(bytes, value);
    return bytes;
}

bool ValidSlot(int slot) {
    return slot >= 0 && slot < SamDriver::kSlotCount;
}

}  // namespace

SamDriver::~SamDriver() {
    Unregister();
}

void SamDriver::Register() {
    win32::RegisterDriver(kPath, this);
    std::lock_guard lock(mutex_);
    registered_ = true;
}

void SamDriver::Unregister() {
    {
        std::lock_guard lock(mutex_);
        if (!registered_) return;
        registered_ = false;
    }
    // Not under our lock: the table may wait for a request that is inside Control.
    win32::UnregisterDriver(kPath);
}

bool SamDriver::Insert(int slot, std::shared_ptr<Card> card) {
    if (!ValidSlot(slot)) return false;
    std::lock_guard lock(mutex_);
    slots_[slot] = Slot{std::move(card), false, 0};
    return true;
}

bool SamDriver::Remove(int slot) {
    if (!ValidSlot(slot)) return false;
    std::lock_guard lock(mutex_);
    slots_[slot] = Slot{};
    return true;
}

bool SamDriver::Holds(int slot) const {
    if (!ValidSlot(slot)) return false;
    std::lock_guard lock(mutex_);
    return slots_[slot].card != nullptr;
}

bool SamDriver::Powered(int slot) const {
    if (!ValidSlot(slot)) return false;
    std::lock_guard lock(mutex_);
    return slots_[slot].powered;
}

uint32_t SamDriver::Protocol(int slot) const {
    if (!ValidSlot(slot)) return 0;
    std::lock_guard lock(mutex_);
    return slots_[slot].protocol;
}

void SamDriver::FailNext(DWORD windowsError) {
    std::lock_guard lock(mutex_);
    scripted_.push_back(win32::Reply::Failed(windowsError));
}

void SamDriver::ReplyNext(std::vector<uint8_t> rawReply) {
    std::lock_guard lock(mutex_);
    scripted_.push_back(win32::Reply::Done(std::move(rawReply)));
}

std::vector<SamDriver::LoggedRequest> SamDriver::Requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void SamDriver::ClearRequests() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

win32::Reply SamDriver::Control(const win32::Request& request) {
    std::lock_guard lock(mutex_);
    log_.push_back({request.code, request.input});
    if (!scripted_.empty()) {
        win32::Reply reply = std::move(scripted_.front());
        scripted_.pop_front();
        return reply;
    }
    if (request.input.empty() || request.input[0] >= kSlotCount)
        return win32::Reply::Failed(ERROR_INVALID_PARAMETER);
    Slot& slot = slots_[request.input[0]];
    switch (request.code) {
        case kIoctlPower:
            return Power(slot, request.input);
        case kIoctlSetProtocol:
            return SetProtocol(slot, request.input);
        case kIoctlTransmit:
            return Transmit(slot, request.input);
        case kIoctlGetState:
            return GetState(slot);
        case kIoctlGetAttribute:
            return GetAttribute(slot, request.input);
        default:
            return win32::Reply::Failed(ERROR_INVALID_FUNCTION);
    }
}

win32::Reply SamDriver::Power(Slot& slot, const std::vector<uint8_t>& input) {
    if (input.size() < 5) return win32::Reply::Failed(ERROR_INVALID_PARAMETER);
    if (!slot.card) return win32::Reply::Failed(ERROR_DEVICE_NOT_CONNECTED);
    switch (GetLe32(input, 1)) {
        case kPowerDown:
            slot.powered = false;
            slot.protocol = 0;
            return win32::Reply::Done();
        case kColdReset:
        case kWarmReset:
            // Either reset starts the SAM over: it answers with its ATR and must be negotiated
            // again.
            slot.card->Reset();
            slot.powered = true;
            slot.protocol = 0;
            return win32::Reply::Done(slot.card->Atr());
        default:
            return win32::Reply::Failed(ERROR_INVALID_PARAMETER);
    }
}

win32::Reply SamDriver::SetProtocol(Slot& slot, const std::vector<uint8_t>& input) {
    if (input.size() < 5) return win32::Reply::Failed(ERROR_INVALID_PARAMETER);
    if (!slot.card) return win32::Reply::Failed(ERROR_DEVICE_NOT_CONNECTED);
    if (!slot.powered) return win32::Reply::Failed(kErrorNotReady);
    const uint32_t common = GetLe32(input, 1) & slot.card->Protocols();
    // T=0 first: the lowest protocol both sides speak.
    for (uint32_t protocol : {1u, 2u}) {
        if (common & protocol) {
            slot.protocol = protocol;
            return win32::Reply::Done(Le32Reply(protocol));
        }
    }
    return win32::Reply::Failed(ERROR_NOT_SUPPORTED);
}

win32::Reply SamDriver::Transmit(Slot& slot, const std::vector<uint8_t>& input) {
    constexpr size_t kRequestHeader = 1 + 8;
    if (input.size() < kRequestHeader) return win32::Reply::Failed(ERROR_INVALID_PARAMETER);
    if (!slot.card) return win32::Reply::Failed(ERROR_DEVICE_NOT_CONNECTED);
    if (!slot.powered || slot.protocol == 0) return win32::Reply::Failed(kErrorNotReady);
    if (GetLe32(input, 1) != slot.protocol) return win32::Reply::Failed(ERROR_INVALID_PARAMETER);
    const std::vector<uint8_t> command(input.begin() + kRequestHeader, input.end());
    const std::vector<uint8_t> response = slot.card->Transmit(command, slot.protocol);
    std::vector<uint8_t> reply;
    PutLe32(reply, slot.protocol);
    PutLe32(reply, 8);
    reply.insert(reply.end(), response.begin(), response.end());
    return win32::Reply::Done(std::move(reply));
}

win32::Reply SamDriver::GetState(const Slot& slot) const {
    State state = kAbsent;
    if (slot.card)
        state = !slot.powered ? kSwallowed : slot.protocol == 0 ? kNegotiable : kSpecific;
    return win32::Reply::Done(Le32Reply(state));
}

win32::Reply SamDriver::GetAttribute(const Slot& slot, const std::vector<uint8_t>& input) const {
    if (input.size() < 5) return win32::Reply::Failed(ERROR_INVALID_PARAMETER);
    if (!slot.card) return win32::Reply::Failed(ERROR_DEVICE_NOT_CONNECTED);
    switch (GetLe32(input, 1)) {
        case kAttrCurrentProtocol:
            return win32::Reply::Done(Le32Reply(slot.protocol));
        case kAttrAtr:
            if (!slot.powered) return win32::Reply::Failed(kErrorNotReady);
            return win32::Reply::Done(slot.card->Atr());
        default:
            return win32::Reply::Failed(ERROR_NOT_SUPPORTED);
    }
}

}  // namespace sim
