// CreateEventA, SetEvent, ResetEvent, WaitForSingleObject.
#include "Table.h"

using namespace win32;
using namespace win32::detail;

extern "C" HANDLE CreateEventA(const void* eventAttributes, BOOL manualReset, BOOL initialState,
                               const char* name) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    HANDLE handle = 0;
    if (table.failEvents != 0) {
        --table.failEvents;
        LastError() = ERROR_NOT_ENOUGH_MEMORY;
    } else {
        // Names are not shared between processes here: every event is a new one.
        handle =
            AddHandle(table, std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
    }
    LogCall(table, "CreateEventA(%s, %d, %d, %s) = %u", FormatPointer(eventAttributes).c_str(),
            manualReset, initialState, name ? name : "null", handle);
    return handle;
}

static BOOL ChangeEvent(HANDLE handle, bool set) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto event = FindEvent(table, handle);
    LogCall(table, "%s(%u) = %d", set ? "SetEvent" : "ResetEvent", handle, event ? 1 : 0);
    if (!event) return Fail(ERROR_INVALID_HANDLE);
    if (set) {
        event->Set();
    } else {
        event->Reset();
    }
    return TRUE;
}

extern "C" BOOL SetEvent(HANDLE event) {
    return ChangeEvent(event, true);
}

extern "C" BOOL ResetEvent(HANDLE event) {
    return ChangeEvent(event, false);
}

extern "C" DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    auto event = FindEvent(table, handle);
    if (!event) {
        LogCall(table, "WaitForSingleObject(%u, %u) = %u", handle, milliseconds, WAIT_FAILED);
        LastError() = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    lock.unlock();
    // The event lives on while we wait even if its handle is closed meanwhile.
    DWORD result = event->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    lock.lock();
    LogCall(table, "WaitForSingleObject(%u, %u) = %u", handle, milliseconds, result);
    return result;
}
