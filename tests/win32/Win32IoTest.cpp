// The device I/O stand-in: opening, requests done at once, failed and pended, completion from
// another thread, cancellation, events and handle validation.
#include "win32io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ScriptedDriver.h"
#include "win32driver.h"

using win32::Reply;
using win32test::ScriptedDriver;

namespace {

HANDLE OpenPath(const std::string& path) {
    return CreateFileA(path.c_str(), 0, 0, nullptr, CREATE_NEW,
                       FILE_FLAG_OVERLAPPED | FILE_FLAG_DELETE_ON_CLOSE, 0);
}

struct Channel : ::testing::Test {
    void SetUp() override {
        driver.Register();
        device = OpenPath(driver.Path());
        ASSERT_NE(device, INVALID_HANDLE_VALUE);
        event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(event, 0u);
        overlapped.hEvent = event;
    }
    void TearDown() override {
        CloseHandle(device);
        CloseHandle(event);
    }
    BOOL Send(DWORD outSize = sizeof out, OVERLAPPED* record = nullptr) {
        return DeviceIoControl(device, 0x00312714, in, sizeof in, out, outSize, &bytes,
                               record ? record : &overlapped);
    }

    ScriptedDriver driver;
    HANDLE device = 0;
    HANDLE event = 0;
    OVERLAPPED overlapped{};
    uint8_t in[3] = {1, 2, 3};
    uint8_t out[8] = {};
    DWORD bytes = 0xDEAD;
};

TEST(Open, UnknownPathAndNullPathFail) {
    struct Case {
        const char* path;
        DWORD error;
    } cases[] = {{"\\\\.\\NOBODY", ERROR_FILE_NOT_FOUND}, {nullptr, ERROR_INVALID_PARAMETER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "null");
        SetLastError(0);
        EXPECT_EQ(CreateFileA(c.path, 0, 0, nullptr, CREATE_NEW, 0, 0), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(Open, DriverRefusalIsTheErrorAndLeavesNoHandle) {
    ScriptedDriver driver;
    driver.Register();
    driver.SetOpenError(ERROR_NOT_SUPPORTED);
    size_t before = win32::OpenHandleCount();
    EXPECT_EQ(OpenPath(driver.Path()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(driver.Opens(), 1);
    EXPECT_EQ(win32::OpenHandleCount(), before);
}

TEST(Open, HandlesAreDistinctNonzeroAndCloseReachesTheDriver) {
    ScriptedDriver driver;
    driver.Register();
    HANDLE a = OpenPath(driver.Path());
    HANDLE b = OpenPath(driver.Path());
    HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    for (HANDLE h : {a, b, e}) {
        EXPECT_NE(h, 0u);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
    }
    EXPECT_NE(a, b);
    EXPECT_NE(b, e);
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_EQ(driver.Closes(), 1);
    EXPECT_FALSE(CloseHandle(a));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(driver.Closes(), 1);
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_TRUE(CloseHandle(e));
}

TEST_F(Channel, InvalidHandlesAreRefusedByEveryCall) {
    HANDLE closed = OpenPath(driver.Path());
    CloseHandle(closed);
    const HANDLE bad[] = {0, INVALID_HANDLE_VALUE, closed, 0x7FFFFFF0u};
    for (HANDLE h : bad) {
        SCOPED_TRACE(h);
        SetLastError(0);
        EXPECT_FALSE(DeviceIoControl(h, 1, in, sizeof in, out, sizeof out, &bytes, &overlapped));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(GetOverlappedResult(h, &overlapped, &bytes, FALSE));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(CancelIoEx(h, nullptr));
        EXPECT_FALSE(CancelIo(h));
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
        EXPECT_FALSE(SetEvent(h));
        EXPECT_FALSE(ResetEvent(h));
        EXPECT_FALSE(CloseHandle(h));
    }
    // An event is no device and a device no event.
    EXPECT_FALSE(DeviceIoControl(event, 1, in, sizeof in, out, sizeof out, &bytes, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(device, 0), WAIT_FAILED);
    EXPECT_TRUE(driver.Requests().empty());
    EXPECT_EQ(bytes, 0xDEADu);
}

TEST_F(Channel, BadBuffersAreRefusedBeforeTheDriver) {
    EXPECT_FALSE(DeviceIoControl(device, 1, nullptr, 4, out, sizeof out, &bytes, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(DeviceIoControl(device, 1, in, sizeof in, nullptr, 4, &bytes, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(DeviceIoControl(device, 1, in, sizeof in, out, sizeof out, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(driver.Requests().empty());
}

TEST_F(Channel, DoneCopiesAtMostTheCapacityAndFillsTheRecord) {
    driver.Push(Reply::Done({9, 8, 7, 6, 5, 4}));
    SetEvent(event);  // a request starts with its event reset
    ResetEvent(event);
    ASSERT_TRUE(Send(4));
    EXPECT_EQ(bytes, 4u);
    EXPECT_EQ(out[3], 6);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(overlapped.Internal, 0u);
    EXPECT_EQ(overlapped.InternalHigh, 4u);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    win32::Request request = driver.LastRequest();
    EXPECT_EQ(request.file, device);
    EXPECT_EQ(request.code, 0x00312714u);
    EXPECT_EQ(request.input, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(request.outCapacity, 4u);
    EXPECT_TRUE(request.overlapped);
    DWORD got = 0;
    EXPECT_TRUE(GetOverlappedResult(device, &overlapped, &got, FALSE));
    EXPECT_EQ(got, 4u);
}

TEST_F(Channel, FailedIsTheDriversErrorAndLeavesTheEventUnset) {
    driver.Push(Reply::Failed(ERROR_GEN_FAILURE));
    EXPECT_FALSE(Send());
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    EXPECT_EQ(bytes, 0xDEADu);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    DWORD got = 0;
    EXPECT_FALSE(GetOverlappedResult(device, &overlapped, &got, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
}

TEST_F(Channel, PendingCompletedFromAnotherThread) {
    driver.Push(Reply::Pending());
    out[5] = 0x55;
    EXPECT_FALSE(Send(5));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_EQ(overlapped.Internal, STATUS_PENDING);
    DWORD got = 77;
    EXPECT_FALSE(GetOverlappedResult(device, &overlapped, &got, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
    EXPECT_EQ(got, 77u);
    ASSERT_EQ(driver.Pending().size(), 1u);
    win32::RequestId id = driver.Pending()[0];

    std::thread completer([&] { driver.Complete(id, {1, 2, 3, 4, 5, 6, 7}); });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    completer.join();
    EXPECT_EQ(overlapped.Internal, 0u);
    EXPECT_EQ(overlapped.InternalHigh, 5u);
    EXPECT_EQ(out[4], 5);
    EXPECT_EQ(out[5], 0x55);    // cut to the capacity
    EXPECT_EQ(bytes, 0xDEADu);  // an overlapped request reports its count in the record
    EXPECT_TRUE(GetOverlappedResult(device, &overlapped, &got, FALSE));
    EXPECT_EQ(got, 5u);
    EXPECT_FALSE(win32::CompleteRequest(id, {1}));
}

TEST_F(Channel, WaitingGetOverlappedResultReturnsOnceCompleted) {
    driver.Push(Reply::Pending());
    EXPECT_FALSE(Send());
    win32::RequestId id = driver.Pending().at(0);
    std::thread completer([&] { driver.Complete(id, {4, 4}); });
    DWORD got = 0;
    EXPECT_TRUE(GetOverlappedResult(device, &overlapped, &got, TRUE));
    completer.join();
    EXPECT_EQ(got, 2u);
}

TEST_F(Channel, PendingFailedReportsTheError) {
    driver.Push(Reply::Pending());
    EXPECT_FALSE(Send());
    EXPECT_TRUE(driver.Fail(driver.Pending().at(0), ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    DWORD got = 9;
    EXPECT_FALSE(GetOverlappedResult(device, &overlapped, &got, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(got, 0u);
}

TEST_F(Channel, CompletedInsideControlIsSeenAfterPending) {
    driver.SetHandler([&](const win32::Request& request) {
        driver.Complete(request.id, {0xAB});
        return Reply::Pending();
    });
    EXPECT_FALSE(Send());
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    DWORD got = 0;
    EXPECT_TRUE(GetOverlappedResult(device, &overlapped, &got, FALSE));
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_TRUE(driver.Pending().empty());
}

TEST_F(Channel, SynchronousPendingWritesTheCountOnCompletion) {
    driver.Push(Reply::Pending());
    EXPECT_FALSE(DeviceIoControl(device, 2, in, sizeof in, out, sizeof out, &bytes, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_FALSE(driver.LastRequest().overlapped);
    EXPECT_TRUE(driver.Complete(driver.Pending().at(0), {3, 3, 3}));
    EXPECT_EQ(bytes, 3u);
    EXPECT_EQ(out[2], 3);
}

TEST_F(Channel, CloseCancelsWhatItLeftPending) {
    driver.Push(Reply::Pending());
    out[0] = 0x11;
    EXPECT_FALSE(Send());
    win32::RequestId id = driver.Pending().at(0);
    EXPECT_TRUE(CloseHandle(device));
    EXPECT_EQ(overlapped.Internal, STATUS_CANCELLED);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(driver.CancelledIds(), std::vector<win32::RequestId>{id});
    EXPECT_EQ(driver.Closes(), 1);
    EXPECT_FALSE(driver.Complete(id, {0x99}));
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(overlapped.Internal, STATUS_CANCELLED);
    device = OpenPath(driver.Path());  // for TearDown
}

TEST_F(Channel, CancelIoExCancelsOneRecordAndCancelIoAll) {
    OVERLAPPED second{};
    second.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    driver.Push(Reply::Pending());
    driver.Push(Reply::Pending());
    EXPECT_FALSE(Send());
    EXPECT_FALSE(Send(sizeof out, &second));
    ASSERT_EQ(driver.Pending().size(), 2u);

    EXPECT_TRUE(CancelIoEx(device, &second));
    EXPECT_EQ(second.Internal, STATUS_CANCELLED);
    EXPECT_EQ(overlapped.Internal, STATUS_PENDING);
    DWORD got = 0;
    EXPECT_FALSE(GetOverlappedResult(device, &second, &got, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    EXPECT_FALSE(CancelIoEx(device, &second));
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);

    EXPECT_TRUE(CancelIo(device));
    EXPECT_EQ(overlapped.Internal, STATUS_CANCELLED);
    EXPECT_TRUE(driver.Pending().empty());
    EXPECT_EQ(driver.CancelledIds().size(), 2u);
    CloseHandle(second.hEvent);
}

TEST(Events, ManualAndAutoResetAndTimedWaits) {
    HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    HANDLE automatic = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 20), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(automatic));
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);

    std::atomic<DWORD> result{WAIT_FAILED};
    std::thread waiter([&] { result = WaitForSingleObject(automatic, INFINITE); });
    SetEvent(automatic);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
}

TEST(Events, CreateEventFailureHook) {
    size_t before = win32::OpenEventCount();
    win32::FailNextCreateEvents(1);
    SetLastError(0);
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    HANDLE next = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_NE(next, 0u);
    EXPECT_EQ(win32::OpenEventCount(), before + 1);
    CloseHandle(next);
    EXPECT_EQ(win32::OpenEventCount(), before);
}

TEST(Files, DeleteFileFailsAndIsRecorded) {
    win32::ClearDeleteFileCalls();
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA("\\\\.\\X"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win32::DeleteFileCalls(), std::vector<std::string>{"\\\\.\\X"});
}

TEST(Files, LastErrorIsPerThread) {
    SetLastError(5);
    std::thread other([] {
        SetLastError(0);
        DeleteFileA("x");
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    });
    other.join();
    EXPECT_EQ(GetLastError(), 5u);
}

TEST_F(Channel, UnregisteredDriverLeavesDeadHandles) {
    driver.Push(Reply::Pending());
    EXPECT_FALSE(Send());
    driver.Unregister();
    EXPECT_EQ(overlapped.Internal, STATUS_CANCELLED);
    EXPECT_FALSE(Send());
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(OpenPath(driver.Path()), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(device));
    EXPECT_EQ(driver.Closes(), 0);  // the driver has gone
    driver.Register();
    device = OpenPath(driver.Path());
}

TEST_F(Channel, CallLogShowsCallsAndArguments) {
    driver.Push(Reply::Done({1}));
    win32::StartCallLog();
    Send();
    WaitForSingleObject(event, 0);
    std::vector<std::string> log = win32::TakeCallLog();
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "DeviceIoControl(%u, 0x00312714, %s, 3, %s, 8, %s, %s) = 1", device,
                  win32::FormatPointer(in).c_str(), win32::FormatPointer(out).c_str(),
                  win32::FormatPointer(&bytes).c_str(), win32::FormatPointer(&overlapped).c_str());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], expected);
    EXPECT_EQ(log[1], "WaitForSingleObject(" + std::to_string(event) + ", 0) = 0");
    Send();
    EXPECT_TRUE(win32::TakeCallLog().empty());  // stopped
}

}  // namespace
