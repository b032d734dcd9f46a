// The simulated SAM slot driver: four slots, each empty or holding a SAM, served under
// "\\.\QVSAM". Every request is led by the slot byte and follows the smart card driver
// interface. Thread-safe: the bench and the library's requests may come from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Card.h"
#include "SimulatorApi.h"
#include "win32driver.h"

namespace sim {

class SIMULATOR_API SamDriver : public win32::Driver {
  public:
    static constexpr const char* kPath = "\\\\.\\QVSAM";
    static constexpr int kSlotCount = 4;

    static constexpr DWORD kIoctlPower = 0x00310004;
    static constexpr DWORD kIoctlGetAttribute = 0x00310008;
    static constexpr DWORD kIoctlTransmit = 0x00310014;
    static constexpr DWORD kIoctlSetProtocol = 0x00310030;
    static constexpr DWORD kIoctlGetState = 0x00310038;

    static constexpr uint32_t kPowerDown = 0;
    static constexpr uint32_t kColdReset = 1;
    static constexpr uint32_t kWarmReset = 2;

    static constexpr uint32_t kAttrCurrentProtocol = 0x00080201;
    static constexpr uint32_t kAttrAtr = 0x00090303;

    // The state values of the smart card driver interface.
    enum State : uint32_t {
        kAbsent = 1,
        kPresent = 2,
        kSwallowed = 3,
        kPowered = 4,
        kNegotiable = 5,
        kSpecific = 6,
    };

    struct LoggedRequest {
        DWORD code = 0;
        std::vector<uint8_t> input;
    };

    SamDriver() = default;
    ~SamDriver() override;
    SamDriver(const SamDriver&) = delete;
    SamDriver& operator=(const SamDriver&) = delete;

    void Register();
    void Unregister();

    // False for a slot number outside 0 to 3. A SAM inserted or removed is unpowered.
    bool Insert(int slot, std::shared_ptr<Card> card);
    bool Remove(int slot);
    bool Holds(int slot) const;
    bool Powered(int slot) const;
    // The protocol agreed since the last reset; 0 when none.
    uint32_t Protocol(int slot) const;

    // Scripted answers, each taken by one request, in order, instead of the slot's own.
    void FailNext(DWORD windowsError);
    void ReplyNext(std::vector<uint8_t> rawReply);

    std::vector<LoggedRequest> Requests() const;
    void ClearRequests();

    win32::Reply Control(const win32::Request& request) override;

  private:
    struct Slot {
        std::shared_ptr<Card> card;
        bool powered = false;
        uint32_t protocol = 0;
    };

    win32::Reply Power(Slot& slot, const std::vector<uint8_t>& input);
    win32::Reply SetProtocol(Slot& slot, const std::vector<uint8_t>& input);
    win32::Reply Transmit(Slot& slot, const std::vector<uint8_t>& input);
    win32::Reply GetState(const Slot& slot) const;
    win32::Reply GetAttribute(const Slot& slot, const std::vector<uint8_t>& input) const;

    mutable std::mutex mutex_;
    std::array<Slot, kSlotCount> slots_;
    std::deque<win32::Reply> scripted_;
    std::vector<LoggedRequest> log_;
    bool registered_ = false;
};

}  // namespace sim
