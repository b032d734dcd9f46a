// CreateFileA, CloseHandle, DeleteFileA, GetLastError, SetLastError.
#include "Table.h"

using namespace win32;
using namespace win32::detail;

namespace {

std::string ShowText(const char* text) {
    return text ? text : "null";
}

}  // namespace

extern "C" HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                              const void* securityAttributes, DWORD creationDisposition,
                              DWORD flagsAndAttributes, HANDLE templateFile) {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    auto log = [&](HANDLE result) {
        LogCall(table, "CreateFileA(%s, 0x%X, 0x%X, %s, %u, 0x%08X, %u) = %u",
                ShowText(fileName).c_str(), desiredAccess, shareMode,
                FormatPointer(securityAttributes).c_str(), creationDisposition, flagsAndAttributes,
                templateFile, result);
    };
    auto refuse = [&](DWORD error) {
        log(INVALID_HANDLE_VALUE);
        LastError() = error;
        return INVALID_HANDLE_VALUE;
    };
    if (!fileName) return refuse(ERROR_INVALID_PARAMETER);
    auto found = table.drivers.find(fileName);
    if (found == table.drivers.end()) return refuse(ERROR_FILE_NOT_FOUND);
    std::shared_ptr<DriverEntry> entry = found->second;
    BeginDriverCall(*entry);
    // Reserved while the driver decides, so that the driver sees the id it will be called with.
    HANDLE handle = AddHandle(table, Device{entry, true});
    lock.unlock();
    DWORD error = entry->driver->Open(handle);
    lock.lock();
    --entry->callsInProgress;
    table.changed.notify_all();
    if (error != ERROR_SUCCESS) {
        table.handles.erase(handle);
        return refuse(error);
    }
    std::get<Device>(table.handles.at(handle)).opening = false;
    log(handle);
    return handle;
}

extern "C" BOOL CloseHandle(HANDLE handle) {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    auto it = table.handles.find(handle);
    bool opening = it != table.handles.end() && std::holds_alternative<Device>(it->second) &&
                   std::get<Device>(it->second).opening;
    if (it == table.handles.end() || opening) {
        LogCall(table, "CloseHandle(%u) = 0", handle);
        return Fail(ERROR_INVALID_HANDLE);
    }
    LogCall(table, "CloseHandle(%u) = 1", handle);
    if (std::holds_alternative<std::shared_ptr<Event>>(it->second)) {
        table.handles.erase(it);
        return TRUE;
    }
    std::shared_ptr<DriverEntry> entry = std::get<Device>(it->second).entry;
    table.handles.erase(it);
    CancelledList cancelled;
    CancelRequests(table, handle, nullptr, cancelled);
    bool tellDriver = BeginDriverCall(*entry);
    lock.unlock();
    NotifyCancelled(cancelled);
    if (tellDriver) {
        entry->driver->Close(handle);
        EndDriverCall(table, *entry);
    }
    return TRUE;
}

extern "C" BOOL DeleteFileA(const char* fileName) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    table.deleteCalls.push_back(ShowText(fileName));
    LogCall(table, "DeleteFileA(%s) = 0", ShowText(fileName).c_str());
    // Device paths are no files: there is never anything to delete.
    return Fail(fileName ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_PARAMETER);
}

extern "C" DWORD GetLastError(void) {
    return LastError();
}

extern "C" void SetLastError(DWORD error) {
    LastError() = error;
}
