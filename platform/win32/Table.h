// The process-wide table behind the device I/O calls: registered drivers, open handles
// (events and devices) and the requests drivers keep pending. One mutex guards it all; no
// driver is ever called with it held, so a driver may complete requests from inside a call.
#pragma once

#include <condition_variable>
#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "win32driver.h"

namespace win32::detail {

class Event {
  public:
    explicit Event(bool manualReset, bool signalled)
        : manual_(manualReset), signalled_(signalled) {}
    void Set();
    void Reset();
    // False when the time ran out first.
    bool Wait(DWORD milliseconds);

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool manual_;
    bool signalled_;
};

struct DriverEntry {
    Driver* driver = nullptr;
    std::string path;
    int callsInProgress = 0;
    bool gone = false;  // unregistered: its handles answer ERROR_DEVICE_NOT_CONNECTED
};

struct Device {
    std::shared_ptr<DriverEntry> entry;
    bool opening = true;  // reserved while the driver's Open runs
};

using Object = std::variant<std::shared_ptr<Event>, Device>;

struct Outcome {
    bool ok = true;
    std::vector<uint8_t> data;
    DWORD error = 0;
};

struct Pending {
    HANDLE file = 0;
    std::shared_ptr<DriverEntry> entry;
    uint8_t* out = nullptr;
    DWORD capacity = 0;
    DWORD* bytesReturned = nullptr;
    OVERLAPPED* overlapped = nullptr;
    bool inDriver = true;          // the driver's Control has not returned yet
    bool cancelled = false;        // cancelled while inDriver
    std::optional<Outcome> early;  // completed while inDriver
};

struct Table {
    std::mutex mutex;
    std::condition_variable changed;  // a request ended or a driver call returned
    std::map<std::string, std::shared_ptr<DriverEntry>> drivers;
    std::unordered_map<HANDLE, Object> handles;
    std::map<RequestId, Pending> requests;
    HANDLE lastHandle = 0;
    RequestId lastRequest = 0;
    unsigned failEvents = 0;
    std::vector<std::string> deleteCalls;
    bool logging = false;
    std::vector<std::string> callLog;
};

// Never destroyed: libraries close their handles from their own static destructors.
Table& TheTable();

DWORD& LastError();
inline BOOL Fail(DWORD error) {
    LastError() = error;
    return FALSE;
}

// The rest expect the table's mutex held.
HANDLE AddHandle(Table& table, Object object);
std::shared_ptr<Event> FindEvent(Table& table, HANDLE handle);
Device* FindDevice(Table& table, HANDLE handle);  // open devices only
void Finish(Table& table, Pending& request, const Outcome& outcome);
void MarkCancelled(Table& table, Pending& request);
using CancelledList = std::vector<std::pair<RequestId, std::shared_ptr<DriverEntry>>>;
// Cancels the pending requests of `file` (all when overlapped is null, else the one with that
// record) and returns how many; `toNotify` gets those whose driver must hear of it.
size_t CancelRequests(Table& table, HANDLE file, const OVERLAPPED* overlapped,
                      CancelledList& toNotify);
// Counts a call into an entry's driver so that UnregisterDriver waits for it to return.
inline bool BeginDriverCall(DriverEntry& entry) {
    if (entry.gone) return false;
    ++entry.callsInProgress;
    return true;
}
void EndDriverCall(Table& table, DriverEntry& entry);

// Without the mutex held: tells the drivers (Driver::Cancelled).
void NotifyCancelled(const CancelledList& cancelled);

DWORD StatusFromError(DWORD error);
DWORD ErrorFromStatus(DWORD status);

void LogCall(Table& table, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace win32::detail
