// CDevice's operations on every path, in both builds: results, the Windows calls made and, in
// the trace build, the lines written (the quiet build must write none).
#include <cctype>
#include <cstring>

#include "DeviceFixture.h"

namespace devicetest {
namespace {

using win32::Reply;

TEST_F(DeviceTest, OpenCreatesTheFileOnceWithTheDeviceFlags) {
    win32::StartCallLog();
    DeviceResult result = DEVICE_IO_FAIL;
    std::string out = Captured([&] { result = device.Open(kPath); });
    std::vector<std::string> calls = win32::TakeCallLog();
    EXPECT_EQ(result, DEVICE_SUCCESS);
    EXPECT_EQ(out, Lines({"[CDevice::Open]Enter", "[CDevice::Open]CreateFile Success",
                          "[CDevice::Open]Leave"}));
    ASSERT_NE(device.DeviceHandle, 0u);
    EXPECT_EQ(calls, std::vector<std::string>{
                         "CreateFileA(\\\\.\\TESTDEV, 0x0, 0x0, null, 1, 0x44000000, 0) = " +
                         std::to_string(device.DeviceHandle)});
}

TEST_F(DeviceTest, OpenTwiceKeepsTheFirstHandleAndIgnoresThePath) {
    OpenChannel();
    HANDLE first = device.DeviceHandle;
    win32::StartCallLog();
    DeviceResult result = DEVICE_IO_FAIL;
    std::string out = Captured([&] { result = device.Open("\\\\.\\ELSEWHERE"); });
    EXPECT_EQ(result, DEVICE_SUCCESS);
    EXPECT_EQ(out, Lines({"[CDevice::Open]Enter", "[CDevice::Open]Device Has Been Open"}));
    EXPECT_TRUE(win32::TakeCallLog().empty());
    EXPECT_EQ(device.DeviceHandle, first);
    EXPECT_EQ(driver.Opens(), 1);
}

TEST_F(DeviceTest, FailedOpenDeletesTheFileOnlyWhenNotSupported) {
    struct Case {
        const char* name;
        const char* path;
        DWORD refusal;
        bool deleted;
    } cases[] = {
        {"not supported", kPath, ERROR_NOT_SUPPORTED, true},
        {"refused otherwise", kPath, ERROR_GEN_FAILURE, false},
        {"nobody serves the path", "\\\\.\\NOBODY", ERROR_SUCCESS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.SetOpenError(c.refusal);
        win32::ClearDeleteFileCalls();
        win32::StartCallLog();
        DeviceResult result = DEVICE_SUCCESS;
        std::string out = Captured([&] { result = device.Open(c.path); });
        std::vector<std::string> calls = win32::TakeCallLog();
        EXPECT_EQ(result, DEVICE_OPEN_FAIL);
        EXPECT_EQ(out, Lines({"[CDevice::Open]Enter",
                              "[CDevice::Open]CreateFile Return Invalid Handle"}));
        EXPECT_EQ(device.DeviceHandle, 0u);
        std::vector<std::string> expectedDeletes;
        if (c.deleted) expectedDeletes.push_back(c.path);
        EXPECT_EQ(win32::DeleteFileCalls(), expectedDeletes);
        ASSERT_EQ(calls.size(), c.deleted ? 2u : 1u);
        if (c.deleted) {
            EXPECT_EQ(calls[1], "DeleteFileA(" + std::string(c.path) + ") = 0");
        }
    }
}

TEST_F(DeviceTest, CloseClosesOnceAndThenOnlyEntersAndLeaves) {
    OpenChannel();
    HANDLE handle = device.DeviceHandle;
    win32::StartCallLog();
    std::string out = Captured([&] { EXPECT_EQ(device.Close(), DEVICE_SUCCESS); });
    EXPECT_EQ(win32::TakeCallLog(),
              std::vector<std::string>{"CloseHandle(" + std::to_string(handle) + ") = 1"});
    EXPECT_EQ(out, Lines({"[CDevice::Close]Enter", "[CDevice::Close]Device Close",
                          "[CDevice::Close]Leave"}));
    EXPECT_EQ(device.DeviceHandle, 0u);
    EXPECT_EQ(driver.Closes(), 1);

    win32::StartCallLog();
    out = Captured([&] { EXPECT_EQ(device.Close(), DEVICE_SUCCESS); });
    EXPECT_TRUE(win32::TakeCallLog().empty());
    EXPECT_EQ(out, Lines({"[CDevice::Close]Enter", "[CDevice::Close]Leave"}));
}

TEST_F(DeviceTest, DestructionClosesTheChannel) {
    Quietly([&] {
        CDevice local;
        ASSERT_EQ(local.Open(kPath), DEVICE_SUCCESS);
    });
    EXPECT_EQ(driver.Closes(), 1);
    EXPECT_EQ(win32::OpenDeviceCount(), 0u);
}

enum class Behaviour { Done, Failed, Pends, CompletesLater, FailsLater };

struct IoCase {
    const char* name;
    bool asynch;
    Behaviour behaviour;
    DWORD timeout;
    bool open;
    bool eventFails;
    DWORD inLength;
    DeviceResult expected;
    std::initializer_list<const char*> lines;
    size_t requests;
    bool leftPending;
};

constexpr const char* kSEnter = "[CDevice::SynchIO]Enter";
constexpr const char* kAEnter = "[CDevice::AsynchIO]Enter";
constexpr const char* kALeave = "[CDevice::AsynchIO]Leave";
constexpr const char* kAPending = "[CDevice::AsynchIO]DeviceIoControl Return ERROR_IO_PENDING";

const IoCase kIoCases[] = {
    {"SynchIO done",
     false,
     Behaviour::Done,
     0,
     true,
     false,
     2,
     DEVICE_SUCCESS,
     {kSEnter, "[CDevice::SynchIO]DeviceIoControl Success", "[CDevice::SynchIO]Leave"},
     1,
     false},
    {"SynchIO failed",
     false,
     Behaviour::Failed,
     0,
     true,
     false,
     2,
     DEVICE_IO_FAIL,
     {kSEnter, "[CDevice::SynchIO]DeviceIoControl Fail"},
     1,
     false},
    {"SynchIO pended: no wait",
     false,
     Behaviour::Pends,
     0,
     true,
     false,
     2,
     DEVICE_IO_FAIL,
     {kSEnter, "[CDevice::SynchIO]DeviceIoControl Fail"},
     1,
     false},
    {"SynchIO on a closed channel",
     false,
     Behaviour::Done,
     0,
     false,
     false,
     2,
     DEVICE_IO_FAIL,
     {kSEnter, "[CDevice::SynchIO]DeviceIoControl Fail"},
     0,
     false},
    {"SynchIO without an event",
     false,
     Behaviour::Done,
     0,
     true,
     true,
     2,
     DEVICE_INSUFFICIENT_RESOURCE,
     {kSEnter, "[CDevice::SynchIO]CreateEvent Fail"},
     0,
     false},
    {"SynchIO request longer than its buffer",
     false,
     Behaviour::Done,
     0,
     true,
     false,
     1025,
     DEVICE_IO_FAIL,
     {kSEnter, "[CDevice::SynchIO]DeviceIoControl Fail"},
     0,
     false},
    {"AsynchIO done at once",
     true,
     Behaviour::Done,
     0,
     true,
     false,
     2,
     DEVICE_SUCCESS,
     {kAEnter, kALeave},
     1,
     false},
    {"AsynchIO failed",
     true,
     Behaviour::Failed,
     0,
     true,
     false,
     2,
     DEVICE_IO_FAIL,
     {kAEnter, "[CDevice::AsynchIO]DeviceIoControl Return Fail", kALeave},
     1,
     false},
    {"AsynchIO pending, timeout 0",
     true,
     Behaviour::Pends,
     0,
     true,
     false,
     2,
     DEVICE_TIMEOUT,
     {kAEnter, kAPending, "[CDevice::AsynchIO]WaitForSingleObject Return TIMEOUT", kALeave},
     1,
     true},
    {"AsynchIO completed while waiting",
     true,
     Behaviour::CompletesLater,
     INFINITE,
     true,
     false,
     2,
     DEVICE_SUCCESS,
     {kAEnter, kAPending, "[CDevice::AsynchIO]WaitForSingleObject Success", kALeave},
     1,
     false},
    {"AsynchIO failed while waiting",
     true,
     Behaviour::FailsLater,
     INFINITE,
     true,
     false,
     2,
     DEVICE_IO_FAIL,
     {kAEnter, kAPending, "[CDevice::AsynchIO]WaitForSingleObject Success", kALeave},
     1,
     false},
    {"AsynchIO on a closed channel",
     true,
     Behaviour::Done,
     0,
     false,
     false,
     2,
     DEVICE_IO_FAIL,
     {kAEnter, "[CDevice::AsynchIO]DeviceIoControl Return Fail", kALeave},
     0,
     false},
    {"AsynchIO without an event",
     true,
     Behaviour::Done,
     0,
     true,
     true,
     2,
     DEVICE_INSUFFICIENT_RESOURCE,
     {kAEnter, "[CDevice::AsynchIO]CreateEvent Fail"},
     0,
     false},
    {"AsynchIO request longer than its buffer",
     true,
     Behaviour::Done,
     0,
     true,
     false,
     1025,
     DEVICE_IO_FAIL,
     {kAEnter, "[CDevice::AsynchIO]DeviceIoControl Return Fail", kALeave},
     0,
     false},
};

void PrintTo(const IoCase& c, std::ostream* os) {
    *os << c.name;
}

class IoPaths : public DeviceTest, public ::testing::WithParamInterface<IoCase> {};

TEST_P(IoPaths, ResultLinesAndNoLeakedEvent) {
    const IoCase& c = GetParam();
    if (c.open) OpenChannel();
    switch (c.behaviour) {
        case Behaviour::Done:
            driver.Push(Reply::Done({0x90, 0x00}));
            break;
        case Behaviour::Failed:
            driver.Push(Reply::Failed(ERROR_GEN_FAILURE));
            break;
        case Behaviour::Pends:
            driver.Push(Reply::Pending());
            break;
        case Behaviour::CompletesLater:
            CompleteLater({0x90, 0x00});
            break;
        case Behaviour::FailsLater:
            FailLater(ERROR_DEVICE_NOT_CONNECTED);
            break;
    }
    SetRequest({0x01, 0xCC});
    device.InLength = c.inLength;
    device.BytesReturned = 0x1234;
    if (c.eventFails) win32::FailNextCreateEvents(1);

    DeviceResult result = DEVICE_SUCCESS;
    std::string out = Captured(
        [&] { result = c.asynch ? device.AsynchIO(kCode, c.timeout) : device.SynchIO(kCode); });
    win32::FailNextCreateEvents(0);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(out, Lines(c.lines));
    EXPECT_EQ(driver.Requests().size(), c.requests);
    EXPECT_EQ(ExtraEvents(), c.leftPending ? 1u : 0u);
    EXPECT_EQ(driver.Pending().size(), c.leftPending ? 1u : 0u);
    // A successful request reports its reply; a failed one keeps the last count.
    EXPECT_EQ(device.BytesReturned, result == DEVICE_SUCCESS               ? 2u
                                    : c.behaviour == Behaviour::FailsLater ? 0u
                                                                           : 0x1234u);
    if (result == DEVICE_SUCCESS) {
        EXPECT_EQ(device.OutBuffer[0], 0x90);
    }
    if (c.requests) {
        win32::Request request = driver.LastRequest();
        EXPECT_EQ(request.input, (std::vector<uint8_t>{0x01, 0xCC}));
        EXPECT_EQ(request.outCapacity, 1024u);
        EXPECT_TRUE(request.overlapped);
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, IoPaths, ::testing::ValuesIn(kIoCases),
                         [](const auto& instance) {
                             std::string name;
                             for (const char* p = instance.param.name; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

TEST_F(DeviceTest, SynchIOUsesARecordOfItsOwnAndReleasesItsEvent) {
    OpenChannel();
    std::memset(&device.Overlapped, 0x5A, sizeof device.Overlapped);
    OVERLAPPED before = device.Overlapped;
    driver.Push(Reply::Done({1, 2, 3}));
    SetRequest({0x02});
    win32::StartCallLog();
    Quietly([&] { EXPECT_EQ(device.SynchIO(0x00312718), DEVICE_SUCCESS); });
    std::vector<std::string> calls = win32::TakeCallLog();
    EXPECT_EQ(std::memcmp(&before, &device.Overlapped, sizeof before), 0);
    ASSERT_EQ(calls.size(), 3u);
    std::string event = calls[0].substr(calls[0].rfind(' ') + 1);
    EXPECT_EQ(calls[0], "CreateEventA(null, 1, 0, null) = " + event);
    std::string prefix = "DeviceIoControl(" + std::to_string(device.DeviceHandle) +
                         ", 0x00312718, " + Ptr(device.InBuffer) + ", 1, " + Ptr(device.OutBuffer) +
                         ", 1024, " + Ptr(&device.BytesReturned) + ", ";
    EXPECT_EQ(calls[1].rfind(prefix, 0), 0u) << calls[1];
    EXPECT_EQ(calls[1].find(Ptr(&device.Overlapped)), std::string::npos);
    EXPECT_EQ(calls[2], "CloseHandle(" + event + ") = 1");
    EXPECT_EQ(device.BytesReturned, 3u);
}

TEST_F(DeviceTest, SynchIOCancelsARequestTheDriverPended) {
    OpenChannel();
    driver.Push(Reply::Pending());
    SetRequest({0x02});
    win32::StartCallLog();
    Quietly([&] { EXPECT_EQ(device.SynchIO(kCode), DEVICE_IO_FAIL); });
    std::vector<std::string> calls = win32::TakeCallLog();
    EXPECT_EQ(driver.CancelledIds().size(), 1u);
    EXPECT_TRUE(driver.Pending().empty());
    EXPECT_EQ(ExtraEvents(), 0u);
    for (const std::string& call : calls) {
        EXPECT_EQ(call.rfind("WaitForSingleObject", 0), std::string::npos) << call;
    }
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[2].rfind("CancelIoEx(" + std::to_string(device.DeviceHandle), 0), 0u);
}

TEST_F(DeviceTest, AsynchIOSendsTheMemberRecordAndWaitsForTheTimeout) {
    OpenChannel();
    CompleteLater({7, 7, 7, 7});
    SetRequest({0x03, 0xCC, 0x02});
    win32::StartCallLog();
    Quietly([&] { EXPECT_EQ(device.AsynchIO(kCode, 4321), DEVICE_SUCCESS); });
    std::vector<std::string> calls = win32::TakeCallLog();
    ASSERT_EQ(calls.size(), 5u);
    std::string event = std::to_string(device.Overlapped.hEvent);
    std::string handle = std::to_string(device.DeviceHandle);
    EXPECT_EQ(calls[0], "CreateEventA(null, 1, 0, null) = " + event);
    EXPECT_EQ(calls[1], "DeviceIoControl(" + handle + ", 0x00312714, " + Ptr(device.InBuffer) +
                            ", 3, " + Ptr(device.OutBuffer) + ", 1024, " +
                            Ptr(&device.BytesReturned) + ", " + Ptr(&device.Overlapped) + ") = 0");
    EXPECT_EQ(calls[2], "WaitForSingleObject(" + event + ", 4321) = 0");
    EXPECT_EQ(calls[3], "GetOverlappedResult(" + handle + ", " + Ptr(&device.Overlapped) + ", " +
                            Ptr(&device.BytesReturned) + ", 0) = 1");
    EXPECT_EQ(calls[4], "CloseHandle(" + event + ") = 1");
    EXPECT_EQ(device.BytesReturned, 4u);
    EXPECT_EQ(device.Overlapped.InternalHigh, 4u);
}

TEST_F(DeviceTest, AsynchIOClearsTheMemberRecordFirstEvenWithoutAnEvent) {
    OpenChannel();
    std::memset(&device.Overlapped, 0x5A, sizeof device.Overlapped);
    SetRequest({0x01});
    win32::FailNextCreateEvents(1);
    win32::StartCallLog();
    Quietly([&] { EXPECT_EQ(device.AsynchIO(kCode, 0), DEVICE_INSUFFICIENT_RESOURCE); });
    std::vector<std::string> calls = win32::TakeCallLog();
    win32::FailNextCreateEvents(0);
    const OVERLAPPED cleared{};
    EXPECT_EQ(std::memcmp(&cleared, &device.Overlapped, sizeof cleared), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"CreateEventA(null, 1, 0, null) = 0"});
    EXPECT_TRUE(driver.Requests().empty());
}

TEST_F(DeviceTest, TimedOutRequestIsNeitherCancelledNorItsEventClosed) {
    OpenChannel();
    driver.Push(Reply::Pending());
    SetRequest({0x01});
    win32::StartCallLog();
    Quietly([&] { EXPECT_EQ(device.AsynchIO(kCode, 0), DEVICE_TIMEOUT); });
    std::vector<std::string> calls = win32::TakeCallLog();
    std::string event = std::to_string(device.Overlapped.hEvent);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "CreateEventA(null, 1, 0, null) = " + event);
    EXPECT_EQ(calls[1].rfind(
                  "DeviceIoControl(" + std::to_string(device.DeviceHandle) + ", 0x00312714, ", 0),
              0u)
        << calls[1];
    EXPECT_EQ(calls[2], "WaitForSingleObject(" + event + ", 0) = 258");
    EXPECT_TRUE(driver.CancelledIds().empty());
}

TEST_F(DeviceTest, TimedOutRequestKeepsItsRecordUntilTheDriverCompletesIt) {
    OpenChannel();
    driver.Push(Reply::Pending());
    SetRequest({0x01});
    Quietly([&] { EXPECT_EQ(device.AsynchIO(kCode, 0), DEVICE_TIMEOUT); });
    HANDLE event = device.Overlapped.hEvent;
    EXPECT_EQ(device.Overlapped.Internal, STATUS_PENDING);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // still a live event
    ASSERT_EQ(driver.Pending().size(), 1u);

    EXPECT_TRUE(driver.Complete(driver.Pending()[0], {0xA1, 0xA2}));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(device.Overlapped.InternalHigh, 2u);
    EXPECT_EQ(device.OutBuffer[1], 0xA2);

    // The next request releases the event of the finished one.
    driver.Push(Reply::Done({1}));
    Quietly([&] { EXPECT_EQ(device.AsynchIO(kCode, 0), DEVICE_SUCCESS); });
    EXPECT_EQ(ExtraEvents(), 0u);
}

TEST_F(DeviceTest, SecondAsynchIOWhileOneIsPendingIsRefusedUntouched) {
    OpenChannel();
    driver.Push(Reply::Pending());
    SetRequest({0x01});
    Quietly([&] { EXPECT_EQ(device.AsynchIO(kCode, 0), DEVICE_TIMEOUT); });
    OVERLAPPED pending = device.Overlapped;

    DeviceResult result = DEVICE_SUCCESS;
    std::string out = Captured([&] { result = device.AsynchIO(kCode, 0); });
    EXPECT_EQ(result, DEVICE_IO_FAIL);
    EXPECT_EQ(out, Lines({kAEnter, "[CDevice::AsynchIO]DeviceIoControl Return Fail", kALeave}));
    EXPECT_EQ(driver.Requests().size(), 1u);
    EXPECT_EQ(std::memcmp(&pending, &device.Overlapped, sizeof pending), 0);
    ASSERT_EQ(driver.Pending().size(), 1u);

    EXPECT_TRUE(driver.Complete(driver.Pending()[0], {5}));
    EXPECT_EQ(device.Overlapped.InternalHigh, 1u);
    driver.Push(Reply::Done({6}));
    Quietly([&] { EXPECT_EQ(device.AsynchIO(kCode, 0), DEVICE_SUCCESS); });
    EXPECT_EQ(driver.Requests().size(), 2u);
    EXPECT_EQ(ExtraEvents(), 0u);
}

TEST_F(DeviceTest, CloseCancelsThePendingRequestAndReleasesItsEvent) {
    OpenChannel();
    driver.Push(Reply::Pending());
    SetRequest({0x01});
    Quietly([&] { EXPECT_EQ(device.AsynchIO(kCode, 0), DEVICE_TIMEOUT); });
    ASSERT_EQ(ExtraEvents(), 1u);
    std::string out = Captured([&] { EXPECT_EQ(device.Close(), DEVICE_SUCCESS); });
    EXPECT_EQ(out, Lines({"[CDevice::Close]Enter", "[CDevice::Close]Device Close",
                          "[CDevice::Close]Leave"}));
    EXPECT_EQ(driver.CancelledIds().size(), 1u);
    EXPECT_EQ(device.Overlapped.Internal, STATUS_CANCELLED);
    EXPECT_EQ(ExtraEvents(), 0u);
    EXPECT_EQ(win32::OpenDeviceCount(), 0u);
}

}  // namespace
}  // namespace devicetest
