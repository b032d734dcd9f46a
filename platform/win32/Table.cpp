#include "Table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace win32::detail {

void Event::Set() {
    std::lock_guard lock(mutex_);
    signalled_ = true;
    if (manual_) {
        cv_.notify_all();
    } else {
        cv_.notify_one();
    }
}

void Event::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool Event::Wait(DWORD milliseconds) {
    std::unique_lock lock(mutex_);
    auto ready = [this] { return signalled_; };
    if (milliseconds == INFINITE) {
        cv_.wait(lock, ready);
    } else if (!cv_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
        return false;
    }
    if (!manual_) signalled_ = false;
    return true;
}

Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

DWORD& LastError() {
    thread_local DWORD error = ERROR_SUCCESS;
    return error;
}

HANDLE AddHandle(Table& table, Object object) {
    // Small nonzero ids, never INVALID_HANDLE_VALUE, never one that is in use.
    HANDLE id = table.lastHandle;
    do {
        id = (id >= 0xFFFFFFFEu) ? 1 : id + 1;
    } while (table.handles.count(id) != 0);
    table.lastHandle = id;
    table.handles.emplace(id, std::move(object));
    return id;
}

std::shared_ptr<Event> FindEvent(Table& table, HANDLE handle) {
    auto it = table.handles.find(handle);
    if (it == table.handles.end()) return nullptr;
    auto* event = std::get_if<std::shared_ptr<Event>>(&it->second);
    return event ? *event : nullptr;
}

Device* FindDevice(Table& table, HANDLE handle) {
    auto it = table.handles.find(handle);
    if (it == table.handles.end()) return nullptr;
    auto* device = std::get_if<Device>(&it->second);
    return (device && !device->opening) ? device : nullptr;
}

static void SignalRecord(Table& table, OVERLAPPED* overlapped) {
    if (auto event = FindEvent(table, overlapped->hEvent)) event->Set();
}

void Finish(Table& table, Pending& request, const Outcome& outcome) {
    OVERLAPPED* overlapped = request.overlapped;
    if (outcome.ok) {
        DWORD count = static_cast<DWORD>(
            std::min<size_t>(outcome.data.size(), request.out ? request.capacity : 0));
        if (count != 0) std::memcpy(request.out, outcome.data.data(), count);
        if (overlapped) {
            overlapped->InternalHigh = count;
            overlapped->Internal = ERROR_SUCCESS;
        } else if (request.bytesReturned) {
            *request.bytesReturned = count;
        }
    } else if (overlapped) {
        overlapped->InternalHigh = 0;
        overlapped->Internal = StatusFromError(outcome.error);
    }
    if (overlapped) SignalRecord(table, overlapped);
    table.changed.notify_all();
}

void MarkCancelled(Table& table, Pending& request) {
    if (request.overlapped) {
        request.overlapped->InternalHigh = 0;
        request.overlapped->Internal = STATUS_CANCELLED;
        SignalRecord(table, request.overlapped);
    }
    table.changed.notify_all();
}

size_t CancelRequests(Table& table, HANDLE file, const OVERLAPPED* overlapped,
                      CancelledList& toNotify) {
    size_t count = 0;
    for (auto it = table.requests.begin(); it != table.requests.end();) {
        Pending& request = it->second;
        bool match = request.file == file && (!overlapped || request.overlapped == overlapped);
        if (!match || request.cancelled) {
            ++it;
            continue;
        }
        ++count;
        MarkCancelled(table, request);
        if (request.inDriver) {
            // DeviceIoControl is still in the driver's Control; it drops the record on return.
            request.cancelled = true;
            ++it;
            continue;
        }
        toNotify.emplace_back(it->first, request.entry);
        it = table.requests.erase(it);
    }
    return count;
}

void EndDriverCall(Table& table, DriverEntry& entry) {
    std::lock_guard lock(table.mutex);
    --entry.callsInProgress;
    table.changed.notify_all();
}

void NotifyCancelled(const CancelledList& cancelled) {
    Table& table = TheTable();
    for (const auto& [id, entry] : cancelled) {
        {
            std::lock_guard lock(table.mutex);
            if (!BeginDriverCall(*entry)) continue;
        }
        entry->driver->Cancelled(id);
        EndDriverCall(table, *entry);
    }
}

// Failures are kept in Internal as NTSTATUS values of the Win32 facility.
DWORD StatusFromError(DWORD error) {
    if (error == ERROR_OPERATION_ABORTED) return STATUS_CANCELLED;
    return 0xC0070000u | (error & 0xFFFFu);
}

DWORD ErrorFromStatus(DWORD status) {
    if (status == ERROR_SUCCESS) return ERROR_SUCCESS;
    if (status == STATUS_CANCELLED) return ERROR_OPERATION_ABORTED;
    if ((status & 0xFFFF0000u) == 0xC0070000u) return status & 0xFFFFu;
    return ERROR_GEN_FAILURE;
}

void LogCall(Table& table, const char* format, ...) {
    if (!table.logging) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    table.callLog.emplace_back(line);
}

}  // namespace win32::detail

namespace win32 {

std::string FormatPointer(const void* pointer) {
    if (!pointer) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
    return text;
}

}  // namespace win32
