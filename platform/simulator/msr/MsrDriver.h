// The simulated stripe reader driver "\\.\VANTUMSR": four stripe readers, one per device
// number, fed by Swipe. A read (IOCTL_MSR_READ) arms a reader and waits for its swipe; a swipe
// also stays visible to the next poll (IOCTL_MSR_WAIT), since a library whose read timed out
// learns of the swipe by polling. Thread-safe: swipes may come from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "SimulatorApi.h"
#include "win32driver.h"

namespace sim {

class SIMULATOR_API MsrDriver : public win32::Driver {
  public:
    static constexpr const char* kPath = "\\\\.\\VANTUMSR";
    static constexpr int kDeviceCount = 4;
    static constexpr size_t kMaxTrack = 255;
    static constexpr DWORD kDisableCode = 0x00312710;
    static constexpr DWORD kReadCode = 0x00312714;
    static constexpr DWORD kWaitCode = 0x00312718;

    struct LoggedRequest {
        DWORD code;
        std::vector<uint8_t> input;
        bool operator==(const LoggedRequest&) const = default;
    };

    MsrDriver() = default;
    ~MsrDriver() override;
    MsrDriver(const MsrDriver&) = delete;
    MsrDriver& operator=(const MsrDriver&) = delete;

    void Register();
    void Unregister();

    // A card swiped through the reader of deviceNo. Taken only while a read armed it (false
    // otherwise, or for a bad device number or a track longer than 255 bytes).
    bool Swipe(int deviceNo, const std::vector<uint8_t>& track1, const std::vector<uint8_t>& track2,
               const std::vector<uint8_t>& track3);
    // A swipe the reader could not read: status byte 0xFF.
    bool SwipeUnreadable(int deviceNo);

    // Faults for tests, each used once. FailNext: the next request fails with that Windows
    // error. ReplyNext: the next request answers at once with exactly these bytes. ShortNext:
    // the track reply of the next swipe loses its last byte, so it is shorter than its lengths
    // say.
    void FailNext(DWORD error);
    void ReplyNext(std::vector<uint8_t> bytes);
    void ShortNext();

    std::vector<LoggedRequest> Requests() const;
    void ClearRequests();
    bool Armed(int deviceNo) const;         // a read waits for a swipe
    bool ReadInDriver(int deviceNo) const;  // that read is a request pending here
    size_t OpenCount() const;

    // The track reply: status 0, then per track a byte not read, its length and its bytes.
    static std::vector<uint8_t> TrackReply(const std::vector<uint8_t>& track1,
                                           const std::vector<uint8_t>& track2,
                                           const std::vector<uint8_t>& track3);

    DWORD Open(HANDLE file) override;
    void Close(HANDLE file) override;
    win32::Reply Control(const win32::Request& request) override;
    void Cancelled(win32::RequestId id) override;

  private:
    struct Reader {
        bool armed = false;
        std::optional<win32::RequestId> read;  // the pending read
        std::optional<std::vector<uint8_t>> swipe;
        bool swipeDelivered = false;  // completed a read already; kept for one poll
    };

    bool Deliver(int deviceNo, std::vector<uint8_t> reply);
    std::vector<uint8_t> Shape(std::vector<uint8_t> reply);
    win32::Reply Read(int deviceNo, win32::RequestId id);
    win32::Reply Wait(int deviceNo);
    win32::Reply Disable(int deviceNo);

    mutable std::mutex mutex_;
    Reader readers_[kDeviceCount];
    std::vector<LoggedRequest> requests_;
    std::optional<DWORD> failNext_;
    std::optional<std::vector<uint8_t>> replyNext_;
    bool shortNext_ = false;
    size_t openCount_ = 0;
    bool registered_ = false;
};

}  // namespace sim
