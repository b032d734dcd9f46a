#include "CDevice.h"

#ifdef CDEVICE_TRACE
#include "DeviceTrace.h"
#endif

namespace {

void Trace([[maybe_unused]] const char* function, [[maybe_unused]] const char* text) {
#ifdef CDEVICE_TRACE
    DeviceTrace(function, text);
#endif
}

constexpr const char* kOpen = "CDevice::Open";
constexpr const char* kSynchIO = "CDevice::SynchIO";
constexpr const char* kAsynchIO = "CDevice::AsynchIO";
constexpr const char* kClose = "CDevice::Close";

HANDLE NewRequestEvent() {
    return CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

}  // namespace

CDevice::CDevice() : DeviceHandle(0), Overlapped{}, InLength(0), BytesReturned(0) {}

CDevice::~CDevice() {
    Close();
}

DeviceResult CDevice::Open(const char* path) {
    Trace(kOpen, "Enter");
    if (DeviceHandle != 0) {
        Trace(kOpen, "Device Has Been Open");
        return DEVICE_SUCCESS;
    }
    HANDLE handle = CreateFileA(path, 0, 0, nullptr, CREATE_NEW,
                                FILE_FLAG_OVERLAPPED | FILE_FLAG_DELETE_ON_CLOSE, 0);
    if (handle == INVALID_HANDLE_VALUE) {
        Trace(kOpen, "CreateFile Return Invalid Handle");
        if (GetLastError() == ERROR_NOT_SUPPORTED) DeleteFileA(path);
        return DEVICE_OPEN_FAIL;
    }
    Trace(kOpen, "CreateFile Success");
    DeviceHandle = handle;
    Trace(kOpen, "Leave");
    return DEVICE_SUCCESS;
}

bool CDevice::RequestFits() const {
    return InLength <= sizeof InBuffer;
}

// A request the driver left pending holds `record` and OutBuffer: it must be over before the
// record goes away. Cancelled here, then waited for until the driver lets go of it.
void CDevice::AbandonRequest(OVERLAPPED* record) {
    if (CancelIoEx(DeviceHandle, record)) {
        DWORD ignored = 0;
        GetOverlappedResult(DeviceHandle, record, &ignored, TRUE);
    }
}

DeviceResult CDevice::SynchIO(DWORD controlCode) {
    Trace(kSynchIO, "Enter");
    HANDLE event = NewRequestEvent();
    if (event == 0) {
        Trace(kSynchIO, "CreateEvent Fail");
        return DEVICE_INSUFFICIENT_RESOURCE;
    }
    OVERLAPPED record{};
    record.hEvent = event;
    BOOL done = FALSE;
    if (RequestFits()) {
        done = DeviceIoControl(DeviceHandle, controlCode, InBuffer, InLength, OutBuffer,
                               sizeof OutBuffer, &BytesReturned, &record);
        if (!done && GetLastError() == ERROR_IO_PENDING) AbandonRequest(&record);
    }
    CloseHandle(event);
    if (!done) {
        Trace(kSynchIO, "DeviceIoControl Fail");
        return DEVICE_IO_FAIL;
    }
    Trace(kSynchIO, "DeviceIoControl Success");
    Trace(kSynchIO, "Leave");
    return DEVICE_SUCCESS;
}

DeviceResult CDevice::AsynchIO(DWORD controlCode, DWORD timeoutMs) {
    if (PendingEvent != 0) {
        if (WaitForSingleObject(PendingEvent, 0) != WAIT_OBJECT_0) {
            // The earlier request still owns Overlapped and OutBuffer: refuse rather than
            // overwrite its record.
            Trace(kAsynchIO, "Enter");
            Trace(kAsynchIO, "DeviceIoControl Return Fail");
            Trace(kAsynchIO, "Leave");
            return DEVICE_IO_FAIL;
        }
        ReleasePendingEvent();
    }
    Overlapped = OVERLAPPED{};
    Trace(kAsynchIO, "Enter");
    HANDLE event = NewRequestEvent();
    if (event == 0) {
        Trace(kAsynchIO, "CreateEvent Fail");
        return DEVICE_INSUFFICIENT_RESOURCE;
    }
    Overlapped.hEvent = event;
    BOOL done = FALSE;
    DWORD error = ERROR_INVALID_PARAMETER;
    if (RequestFits()) {
        done = DeviceIoControl(DeviceHandle, controlCode, InBuffer, InLength, OutBuffer,
                               sizeof OutBuffer, &BytesReturned, &Overlapped);
        error = done ? ERROR_SUCCESS : GetLastError();
    }
    if (done) {
        CloseHandle(event);
        Trace(kAsynchIO, "Leave");
        return DEVICE_SUCCESS;
    }
    if (error != ERROR_IO_PENDING) {
        CloseHandle(event);
        Trace(kAsynchIO, "DeviceIoControl Return Fail");
        Trace(kAsynchIO, "Leave");
        return DEVICE_IO_FAIL;
    }
    Trace(kAsynchIO, "DeviceIoControl Return ERROR_IO_PENDING");
    DWORD waited = WaitForSingleObject(event, timeoutMs);
    if (waited == WAIT_TIMEOUT) {
        PendingEvent = event;  // the request stays pending; its event lives until it is over
        Trace(kAsynchIO, "WaitForSingleObject Return TIMEOUT");
        Trace(kAsynchIO, "Leave");
        return DEVICE_TIMEOUT;
    }
    if (waited != WAIT_OBJECT_0) {
        PendingEvent = event;  // the request may still be running
        Trace(kAsynchIO, "WaitForSingleObject Return Fail");
        Trace(kAsynchIO, "Leave");
        return DEVICE_IO_FAIL;
    }
    Trace(kAsynchIO, "WaitForSingleObject Success");
    // A request the driver failed or that was cancelled also sets the event: its reply buffer
    // holds nothing new, so it must not pass for a success.
    BOOL completed = GetOverlappedResult(DeviceHandle, &Overlapped, &BytesReturned, FALSE);
    CloseHandle(event);
    Trace(kAsynchIO, "Leave");
    return completed ? DEVICE_SUCCESS : DEVICE_IO_FAIL;
}

#ifdef CDEVICE_TRACE
DeviceResult CDevice::GetOverlapData() {
    Trace("CDevice::GetOverlapData", "Enter");
    if (!GetOverlappedResult(DeviceHandle, &Overlapped, &BytesReturned, FALSE)) {
        Trace("CDevice::GetOverlapData", "GetOverlappedResult return FALSE");
        return DEVICE_NO_DATA;
    }
    ReleasePendingEvent();  // the request is over
    Trace("CDevice::GetOverlapData", "Leave");
    return DEVICE_SUCCESS;
}
#else
DeviceResult CDevice::SynchIOExpectData(DWORD controlCode) {
    HANDLE event = NewRequestEvent();
    if (event == 0) return DEVICE_INSUFFICIENT_RESOURCE;
    OVERLAPPED record{};
    record.hEvent = event;
    BytesReturned = 0;
    if (RequestFits()) {
        BOOL done = DeviceIoControl(DeviceHandle, controlCode, InBuffer, InLength, OutBuffer,
                                    sizeof OutBuffer, &BytesReturned, &record);
        if (!done && GetLastError() == ERROR_IO_PENDING) AbandonRequest(&record);
    }
    CloseHandle(event);
    return BytesReturned > 0 ? DEVICE_SUCCESS : DEVICE_NO_DATA;
}
#endif

void CDevice::ReleasePendingEvent() {
    if (PendingEvent == 0) return;
    CloseHandle(PendingEvent);
    PendingEvent = 0;
}

DeviceResult CDevice::Close() {
    Trace(kClose, "Enter");
    if (DeviceHandle != 0) {
        if (PendingEvent != 0 && WaitForSingleObject(PendingEvent, 0) != WAIT_OBJECT_0) {
            CancelIoEx(DeviceHandle, &Overlapped);
        }
        CloseHandle(DeviceHandle);
        Trace(kClose, "Device Close");
        DeviceHandle = 0;
    }
    ReleasePendingEvent();
    Trace(kClose, "Leave");
    return DEVICE_SUCCESS;
}
