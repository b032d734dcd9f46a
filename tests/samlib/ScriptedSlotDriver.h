// A SAM slot driver double for the library's tests: answers every request from a script (or a
// plain default answer) and keeps the exact requests it was sent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <ostream>
#include <vector>

#include "win32driver.h"

namespace samtest {

constexpr DWORD IOCTL_POWER = 0x00310004;
constexpr DWORD IOCTL_GET_ATTRIBUTE = 0x00310008;
constexpr DWORD IOCTL_TRANSMIT = 0x00310014;
constexpr DWORD IOCTL_SET_PROTOCOL = 0x00310030;
constexpr DWORD IOCTL_GET_STATE = 0x00310038;

constexpr uint32_t ATTR_PROTOCOL = 0x00080201;
constexpr uint32_t ATTR_ATR = 0x00090303;

inline std::vector<uint8_t> Le32(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// The slot byte followed by a little-endian 32-bit value, as the power, protocol and attribute
// requests are laid out.
inline std::vector<uint8_t> SlotValue(uint8_t slot, uint32_t value) {
    std::vector<uint8_t> bytes{slot};
    for (uint8_t b : Le32(value)) bytes.push_back(b);
    return bytes;
}

struct Sent {
    DWORD code;
    std::vector<uint8_t> input;
    bool operator==(const Sent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Sent& sent) {
    char text[16];
    snprintf(text, sizeof text, "0x%08X", sent.code);
    out << "{" << text << ":";
    for (uint8_t b : sent.input) {
        snprintf(text, sizeof text, " %02X", b);
        out << text;
    }
    return out << "}";
}

inline Sent Power(uint8_t slot, uint32_t code) {
    return {IOCTL_POWER, SlotValue(slot, code)};
}
inline Sent SetProtocol(uint8_t slot, uint32_t mask) {
    return {IOCTL_SET_PROTOCOL, SlotValue(slot, mask)};
}
inline Sent GetState(uint8_t slot) {
    return {IOCTL_GET_STATE, {slot}};
}
inline Sent GetAttribute(uint8_t slot, uint32_t tag) {
    return {IOCTL_GET_ATTRIBUTE, SlotValue(slot, tag)};
}

constexpr uint32_t POWER_DOWN = 0, COLD_RESET = 1, WARM_RESET = 2;

class ScriptedSlotDriver : public win32::Driver {
  public:
    // Answers when nothing is scripted: every request succeeds.
    uint32_t protocol = 1;
    uint32_t state = 6;
    std::vector<uint8_t> atr{0x3B, 0x02, 0x14, 0x50};
    std::vector<uint8_t> response{0x90, 0x00};

    DWORD openError = ERROR_SUCCESS;

    void Script(win32::Reply reply) {
        std::lock_guard lock(mutex_);
        script_.push_back(std::move(reply));
    }
    // Lets `count` requests take their default answer before the scripted ones.
    void ScriptDefaults(int count) {
        std::lock_guard lock(mutex_);
        for (int i = 0; i < count; ++i) script_.push_back(DefaultMarker());
    }
    std::vector<Sent> TakeSent() {
        std::lock_guard lock(mutex_);
        std::vector<Sent> sent;
        sent.swap(sent_);
        return sent;
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        script_.clear();
        sent_.clear();
        opens_ = 0;
    }
    int Opens() {
        std::lock_guard lock(mutex_);
        return opens_;
    }

    DWORD Open(HANDLE) override {
        std::lock_guard lock(mutex_);
        ++opens_;
        return openError;
    }

    win32::Reply Control(const win32::Request& request) override {
        std::lock_guard lock(mutex_);
        sent_.push_back({request.code, request.input});
        if (!script_.empty()) {
            win32::Reply reply = std::move(script_.front());
            script_.pop_front();
            if (!IsDefaultMarker(reply)) return reply;
        }
        return Default(request);
    }

  private:
    static win32::Reply DefaultMarker() { return win32::Reply::Failed(0xDEFA0017); }
    static bool IsDefaultMarker(const win32::Reply& reply) {
        return reply.kind == win32::Reply::Kind::Failed && reply.error == 0xDEFA0017;
    }

    win32::Reply Default(const win32::Request& request) const {
        switch (request.code) {
            case IOCTL_SET_PROTOCOL:
                return win32::Reply::Done(Le32(protocol));
            case IOCTL_TRANSMIT: {
                std::vector<uint8_t> reply = Le32(protocol);
                for (uint8_t b : Le32(8)) reply.push_back(b);
                reply.insert(reply.end(), response.begin(), response.end());
                return win32::Reply::Done(reply);
            }
            case IOCTL_GET_STATE:
                return win32::Reply::Done(Le32(state));
            case IOCTL_GET_ATTRIBUTE:
                if (request.input.size() == 5 &&
                    request.input == SlotValue(request.input[0], ATTR_ATR))
                    return win32::Reply::Done(atr);
                return win32::Reply::Done(Le32(protocol));
            default:
                return win32::Reply::Done();
        }
    }

    std::mutex mutex_;
    std::deque<win32::Reply> script_;
    std::vector<Sent> sent_;
    int opens_ = 0;
};

}  // namespace samtest
