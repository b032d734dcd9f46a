// The driver side of the device I/O stand-in: a driver object registers itself under a device
// path; CreateFileA on that path opens it, DeviceIoControl hands it requests. A driver
// completes a request at once, fails it, or keeps it pending and completes it later from any
// thread. Closing a handle cancels what it left pending.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32io.h"

namespace win32 {

// Identifies one pending request; valid until it is completed or cancelled.
using RequestId = uint64_t;

struct Request {
    HANDLE file = 0;
    DWORD code = 0;
    std::vector<uint8_t> input;
    DWORD outCapacity = 0;
    bool overlapped = false;  // an OVERLAPPED record came with it
    RequestId id = 0;         // for Pend: pass to Complete or Fail later
};

struct Reply {
    enum class Kind { Done, Failed, Pending };
    Kind kind = Kind::Done;
    std::vector<uint8_t> data;  // Done: the reply (cut to the request's capacity)
    DWORD error = 0;            // Failed: the Windows error code
    static Reply Done(std::vector<uint8_t> bytes = {}) { return {Kind::Done, std::move(bytes), 0}; }
    static Reply Failed(DWORD code) { return {Kind::Failed, {}, code}; }
    static Reply Pending() { return {Kind::Pending, {}, 0}; }
};

class Driver {
  public:
    virtual ~Driver() = default;
    // 0 accepts the open; any other value is the Windows error CreateFileA reports.
    virtual DWORD Open(HANDLE /*file*/) { return ERROR_SUCCESS; }
    virtual void Close(HANDLE /*file*/) {}
    virtual Reply Control(const Request& request) = 0;
    // A pending request was cancelled (its handle closed); it must not be completed.
    virtual void Cancelled(RequestId /*id*/) {}
};

// Paths compare exactly ("\\.\VANTUMSR"). Registering a path twice replaces the driver.
// The driver must outlive its registration.
WIN32IO_API void RegisterDriver(const std::string& path, Driver* driver);
WIN32IO_API void UnregisterDriver(const std::string& path);

// Completes a pending request: its reply buffer and OVERLAPPED are filled and its event set.
// Returns false when the request is no longer pending (completed, or cancelled by a close).
WIN32IO_API bool CompleteRequest(RequestId id, const std::vector<uint8_t>& reply);
WIN32IO_API bool FailRequest(RequestId id, DWORD error);

// Number of handles open in the table, all kinds together and by kind (for leak checks in
// tests).
WIN32IO_API size_t OpenHandleCount();
WIN32IO_API size_t OpenEventCount();
WIN32IO_API size_t OpenDeviceCount();

// Test hooks. DeleteFileA has nothing to delete here; the paths it was called with are kept.
WIN32IO_API std::vector<std::string> DeleteFileCalls();
WIN32IO_API void ClearDeleteFileCalls();
// The next `count` CreateEventA calls fail with ERROR_NOT_ENOUGH_MEMORY.
WIN32IO_API void FailNextCreateEvents(unsigned count);
// While started, every device I/O call (GetLastError and SetLastError aside) is logged as one
// line "Name(arg, ...) = result"; pointers as FormatPointer writes them.
WIN32IO_API void StartCallLog();
WIN32IO_API std::vector<std::string> TakeCallLog();          // returns the lines and stops logging
WIN32IO_API std::string FormatPointer(const void* pointer);  // "null" or "0x..." in hex

}  // namespace win32
