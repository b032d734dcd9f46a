// DeviceIoControl, GetOverlappedResult, CancelIo, CancelIoEx.
#include <algorithm>
#include <cstring>

#include "Table.h"

using namespace win32;
using namespace win32::detail;

namespace {

void LogControl(Table& table, HANDLE device, DWORD code, const void* in, DWORD inSize,
                const void* out, DWORD outSize, const DWORD* bytes, const OVERLAPPED* overlapped,
                BOOL result) {
    LogCall(table, "DeviceIoControl(%u, 0x%08X, %s, %u, %s, %u, %s, %s) = %d", device, code,
            FormatPointer(in).c_str(), inSize, FormatPointer(out).c_str(), outSize,
            FormatPointer(bytes).c_str(), FormatPointer(overlapped).c_str(), result);
}

}  // namespace

extern "C" BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, const void* inBuffer,
                                DWORD inBufferSize, void* outBuffer, DWORD outBufferSize,
                                DWORD* bytesReturned, OVERLAPPED* overlapped) {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    auto finish = [&](BOOL result, DWORD error) {
        LogControl(table, device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                   bytesReturned, overlapped, result);
        if (!result) LastError() = error;
        return result;
    };
    Device* open = FindDevice(table, device);
    if (!open) return finish(FALSE, ERROR_INVALID_HANDLE);
    if ((inBufferSize != 0 && !inBuffer) || (outBufferSize != 0 && !outBuffer) ||
        (!overlapped && !bytesReturned)) {
        return finish(FALSE, ERROR_INVALID_PARAMETER);
    }
    std::shared_ptr<DriverEntry> entry = open->entry;
    if (!BeginDriverCall(*entry)) return finish(FALSE, ERROR_DEVICE_NOT_CONNECTED);

    Request request;
    request.file = device;
    request.code = ioControlCode;
    const auto* in = static_cast<const uint8_t*>(inBuffer);
    request.input.assign(in, in + inBufferSize);
    request.outCapacity = outBufferSize;
    request.overlapped = overlapped != nullptr;
    request.id = ++table.lastRequest;

    Pending pending;
    pending.file = device;
    pending.entry = entry;
    pending.out = static_cast<uint8_t*>(outBuffer);
    pending.capacity = outBufferSize;
    pending.bytesReturned = bytesReturned;
    pending.overlapped = overlapped;
    table.requests.emplace(request.id, std::move(pending));
    if (overlapped) {
        overlapped->Internal = STATUS_PENDING;
        overlapped->InternalHigh = 0;
        if (auto event = FindEvent(table, overlapped->hEvent)) event->Reset();
    }

    lock.unlock();
    Reply reply = entry->driver->Control(request);
    lock.lock();
    --entry->callsInProgress;
    table.changed.notify_all();

    auto it = table.requests.find(request.id);
    Pending& record = it->second;
    if (record.cancelled) {
        // Cancelled by CancelIo or a close while the driver was deciding: nothing more is written.
        table.requests.erase(it);
        CancelledList cancelled;
        if (reply.kind == Reply::Kind::Pending) cancelled.emplace_back(request.id, entry);
        BOOL result = finish(FALSE, ERROR_OPERATION_ABORTED);
        lock.unlock();
        NotifyCancelled(cancelled);
        return result;
    }
    switch (reply.kind) {
        case Reply::Kind::Done: {
            table.requests.erase(it);
            DWORD count = static_cast<DWORD>(std::min<size_t>(reply.data.size(), outBufferSize));
            if (count != 0) std::memcpy(outBuffer, reply.data.data(), count);
            if (bytesReturned) *bytesReturned = count;
            if (overlapped) {
                overlapped->InternalHigh = count;
                overlapped->Internal = ERROR_SUCCESS;
                if (auto event = FindEvent(table, overlapped->hEvent)) event->Set();
            }
            return finish(TRUE, ERROR_SUCCESS);
        }
        case Reply::Kind::Failed: {
            table.requests.erase(it);
            DWORD error = reply.error != ERROR_SUCCESS ? reply.error : ERROR_GEN_FAILURE;
            if (overlapped) overlapped->Internal = StatusFromError(error);
            return finish(FALSE, error);
        }
        case Reply::Kind::Pending:
            if (record.early) {
                Finish(table, record, *record.early);
                table.requests.erase(it);
            } else {
                record.inDriver = false;
            }
            return finish(FALSE, ERROR_IO_PENDING);
    }
    return finish(FALSE, ERROR_GEN_FAILURE);
}

extern "C" BOOL GetOverlappedResult(HANDLE device, OVERLAPPED* overlapped, DWORD* bytesTransferred,
                                    BOOL wait) {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    auto finish = [&](BOOL result, DWORD error) {
        LogCall(table, "GetOverlappedResult(%u, %s, %s, %d) = %d", device,
                FormatPointer(overlapped).c_str(), FormatPointer(bytesTransferred).c_str(), wait,
                result);
        if (!result) LastError() = error;
        return result;
    };
    if (!FindDevice(table, device)) return finish(FALSE, ERROR_INVALID_HANDLE);
    if (!overlapped) return finish(FALSE, ERROR_INVALID_PARAMETER);
    auto stillRunning = [&] {
        if (overlapped->Internal != STATUS_PENDING) return false;
        return std::any_of(table.requests.begin(), table.requests.end(),
                           [&](const auto& r) { return r.second.overlapped == overlapped; });
    };
    if (wait) table.changed.wait(lock, [&] { return !stillRunning(); });
    // A record that no request of ours holds and still says pending was never started.
    if (overlapped->Internal == STATUS_PENDING) return finish(FALSE, ERROR_IO_INCOMPLETE);
    if (bytesTransferred) *bytesTransferred = overlapped->InternalHigh;
    if (overlapped->Internal != ERROR_SUCCESS) {
        return finish(FALSE, ErrorFromStatus(overlapped->Internal));
    }
    return finish(TRUE, ERROR_SUCCESS);
}

static BOOL Cancel(const char* name, HANDLE device, const OVERLAPPED* overlapped, bool exact) {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    if (!FindDevice(table, device)) {
        LogCall(table, "%s(%u%s%s) = 0", name, device, exact ? ", " : "",
                exact ? FormatPointer(overlapped).c_str() : "");
        return Fail(ERROR_INVALID_HANDLE);
    }
    CancelledList cancelled;
    size_t count = CancelRequests(table, device, overlapped, cancelled);
    BOOL result = (exact && count == 0) ? FALSE : TRUE;
    LogCall(table, "%s(%u%s%s) = %d", name, device, exact ? ", " : "",
            exact ? FormatPointer(overlapped).c_str() : "", result);
    lock.unlock();
    NotifyCancelled(cancelled);
    return result ? TRUE : Fail(ERROR_NOT_FOUND);
}

extern "C" BOOL CancelIo(HANDLE device) {
    return Cancel("CancelIo", device, nullptr, false);
}

extern "C" BOOL CancelIoEx(HANDLE device, OVERLAPPED* overlapped) {
    return Cancel("CancelIoEx", device, overlapped, true);
}
