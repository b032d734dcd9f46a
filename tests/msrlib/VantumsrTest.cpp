// The stripe reader library through its exports, on a scripted driver: results, the requests
// sent, and the trace lines of each path with the channel's own between them.
#include <thread>

#include "MsrDriver.h"
#include "MsrTestSupport.h"
#include "ScriptedDriver.h"
#include "win32driver.h"

namespace msrtest {
namespace {

using win32::Reply;

std::vector<uint8_t> Reply3(const std::string& t1, const std::string& t2, const std::string& t3) {
    return sim::MsrDriver::TrackReply(Bytes(t1), Bytes(t2), Bytes(t3));
}

class Library : public ::testing::Test {
  protected:
    void SetUp() override { driver.Register(); }

    // Leaves the library as loaded: no handle, no waiting read, the channel closed.
    void TearDown() override {
        for (std::thread& t : helpers) t.join();
        driver.Register();
        driver.SetHandler([](const win32::Request&) { return Reply::Done({0x00}); });
        CloseEveryReader();
        EXPECT_EQ(win32::OpenDeviceCount(), 0u);
    }

    MSRHANDLE Open(const char* name) {
        MSRHANDLE handle = 0;
        Quietly([&] { EXPECT_EQ(ZorOpenMSR(name, &handle), SCARD_S_SUCCESS); });
        return handle;
    }

    // A read of timeout 0 that the driver pends: the library marks it waiting.
    void StartWaitingRead(MSRHANDLE handle) {
        driver.Push(Reply::Pending());
        MSR_Data data = Untouched();
        Quietly([&] { ASSERT_EQ(ZorReadMSR(handle, &data, 0), ZOR_W_WAIT_FOR_SWIPE); });
    }

    win32test::ScriptedDriver driver{"\\\\.\\VANTUMSR"};
    std::vector<std::thread> helpers;
};

TEST_F(Library, OpenGivesTheTagWithTheDeviceNo) {
    MSRHANDLE handle = 0;
    uint32_t status = 1;
    std::string out = Captured([&] { status = ZorOpenMSR("ZORVANE SELF 2", &handle); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(handle, MSRHANDLE_TAG | 2u);
    EXPECT_EQ(out, Lines({kOpenFirst}));
    EXPECT_EQ(driver.Opens(), 1);
}

TEST_F(Library, SecondOpenOfADeviceNoWritesNoHandle) {
    Open("ZORVANE SELF 2");
    MSRHANDLE handle = 0xDEADBEEF;
    uint32_t status = 1;
    std::string out = Captured([&] { status = ZorOpenMSR("OTHER NAME 2", &handle); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(handle, 0xDEADBEEFu);
    EXPECT_EQ(out, Lines({{"[ZorOpenMSR]Enter", "[ZorOpenMSR]GetReaderDeviceNo Success",
                           "[ZorOpenMSR]Handle Has Been Active"}}));
    EXPECT_EQ(driver.Opens(), 1);
}

TEST_F(Library, OtherDeviceNosShareTheOpenChannel) {
    EXPECT_EQ(Open("READER 1"), MSRHANDLE_TAG | 1u);
    MSRHANDLE handle = 0;
    std::string out = Captured([&] { EXPECT_EQ(ZorOpenMSR("READER 3", &handle), 0u); });
    EXPECT_EQ(handle, MSRHANDLE_TAG | 3u);
    EXPECT_EQ(out, Lines({kOpenShared}));
    EXPECT_EQ(driver.Opens(), 1);
}

TEST_F(Library, NamesWithoutADeviceNoOpenNothing) {
    for (const char* name : {"READER 4", "READER X", "", "READER /", "READER 2 "}) {
        SCOPED_TRACE(name);
        MSRHANDLE handle = 0x5555;
        uint32_t status = 0;
        std::string out = Captured([&] { status = ZorOpenMSR(name, &handle); });
        EXPECT_EQ(status, SCARD_E_INVALID_PARAMETER);
        EXPECT_EQ(out, Lines({{"[ZorOpenMSR]Enter", "[GetReaderDeviceNo]Device No Out of Range"}}));
        EXPECT_EQ(handle, 0x5555u);
    }
    EXPECT_EQ(driver.Opens(), 0);
}

TEST_F(Library, NullArgumentsOfOpenNameFirst) {
    MSRHANDLE handle = 0;
    struct Case {
        const char* name;
        MSRHANDLE* handle;
        const char* line;
    } cases[] = {{nullptr, &handle, "[ZorOpenMSR]ReaderName is NULL"},
                 {"READER 1", nullptr, "[ZorOpenMSR]MSRHANDLE is NULL"},
                 {nullptr, nullptr, "[ZorOpenMSR]ReaderName is NULL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        uint32_t status = 0;
        std::string out = Captured([&] { status = ZorOpenMSR(c.name, c.handle); });
        EXPECT_EQ(status, SCARD_E_INVALID_PARAMETER);
        EXPECT_EQ(out, Lines({{"[ZorOpenMSR]Enter", c.line}}));
    }
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(driver.Opens(), 0);
}

TEST_F(Library, WithoutTheDriverTheReaderIsUnavailable) {
    driver.Unregister();
    MSRHANDLE handle = 0x77;
    uint32_t status = 0;
    std::string out = Captured([&] { status = ZorOpenMSR("READER 1", &handle); });
    EXPECT_EQ(status, SCARD_E_READER_UNAVAILABLE);
    EXPECT_EQ(handle, 0x77u);
    EXPECT_EQ(out,
              Lines({{"[ZorOpenMSR]Enter", "[ZorOpenMSR]GetReaderDeviceNo Success",
                      "[CDevice::Open]Enter", "[CDevice::Open]CreateFile Return Invalid Handle"}}));
    // Nothing was taken: once the driver is there, the open goes through.
    driver.Register();
    EXPECT_EQ(Open("READER 1"), MSRHANDLE_TAG | 1u);
}

TEST_F(Library, RefusedHandlesAreReportedBeforeAnythingElse) {
    Open("READER 0");  // keeps the channel open
    MSRHANDLE stale = Open("READER 1");
    Quietly([&] { ZorCloseMSR(stale); });
    const MSRHANDLE refused[] = {stale,       MSRHANDLE_TAG | 4u, MSRHANDLE_TAG | 0xFFu,
                                 0x10030400u, 0x00000000u,        0x10030200u};
    struct Function {
        const char* name;
        uint32_t (*call)(MSRHANDLE);
    } functions[] = {
        {"ZorReadMSR", [](MSRHANDLE h) { return ZorReadMSR(h, nullptr, 0); }},
        {"ZorReadMSR", [](MSRHANDLE h) { return ZorWaitForMSR(h, nullptr); }},
        {"ZorDisableMSR", ZorDisableMSR},
        {"ZorCloseMSR", ZorCloseMSR},
    };
    for (MSRHANDLE handle : refused) {
        for (const Function& f : functions) {
            SCOPED_TRACE(testing::Message() << f.name << " 0x" << std::hex << handle);
            uint32_t status = 0;
            std::string out = Captured([&] { status = f.call(handle); });
            EXPECT_EQ(status, SCARD_E_INVALID_HANDLE);
            std::string fn = std::string("[") + f.name + "]";
            EXPECT_EQ(out, Lines({{fn + "Enter", fn + "Handle is not Correct"}}));
        }
    }
    EXPECT_TRUE(driver.Requests().empty());
    EXPECT_EQ(driver.Closes(), 0);
}

TEST_F(Library, NullRecordIsRefusedByReadAndPoll) {
    MSRHANDLE handle = Open("READER 1");
    uint32_t read = 0, poll = 0;
    std::string out = Captured([&] {
        read = ZorReadMSR(handle, nullptr, 0);
        poll = ZorWaitForMSR(handle, nullptr);
    });
    EXPECT_EQ(read, SCARD_E_INVALID_PARAMETER);
    EXPECT_EQ(poll, SCARD_E_INVALID_PARAMETER);
    EXPECT_EQ(out, Lines({{"[ZorReadMSR]Enter", "[ZorReadMSR]MSR_Data is NULL", "[ZorReadMSR]Enter",
                           "[ZorReadMSR]MSR_Data is NULL"}}));
    EXPECT_TRUE(driver.Requests().empty());
}

TEST_F(Library, ReadWithTimeoutZeroWaitsAndASecondReadSendsNothing) {
    MSRHANDLE handle = Open("READER 2");
    driver.Push(Reply::Pending());
    MSR_Data data = Untouched();
    uint32_t status = 0;
    std::string out = Captured([&] { status = ZorReadMSR(handle, &data, 0); });
    EXPECT_EQ(status, ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_EQ(out, Lines({kReadTimedOut}));
    ASSERT_EQ(driver.Requests().size(), 1u);
    EXPECT_EQ(driver.LastRequest().code, kReadCode);
    EXPECT_EQ(driver.LastRequest().input, (std::vector<uint8_t>{2, 0xCC, 0x02, 0, 0, 0}));

    out = Captured([&] { status = ZorReadMSR(handle, &data, 0); });
    EXPECT_EQ(status, ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_EQ(out, Lines({kReadEnter}));
    EXPECT_EQ(driver.Requests().size(), 1u);
    EXPECT_TRUE(SameRecord(data, Untouched()));
}

TEST_F(Library, ReadAnsweredAtOnceFillsOnlyTheTrackBytes) {
    MSRHANDLE handle = Open("READER 1");
    driver.Push(Reply::Done(Reply3("ABC", "12345", "")));
    MSR_Data data = Untouched();
    uint32_t status = 1;
    std::string out = Captured([&] { status = ZorReadMSR(handle, &data, 0); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(out, Lines({kReadAnsweredAtOnce, kParsed}));
    EXPECT_EQ(data.Track1Length, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.Track1Data), 3), "ABC");
    EXPECT_EQ(data.Track1Data[3], 0xEE);
    EXPECT_EQ(data.Track2Length, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.Track2Data), 5), "12345");
    EXPECT_EQ(data.Track2Data[5], 0xEE);
    EXPECT_EQ(data.Track3Length, 0u);
    EXPECT_EQ(data.Track3Data[0], 0xEE);
}

TEST_F(Library, ReadWaitsTheSecondsTimesAThousand) {
    struct Case {
        uint32_t seconds;
        uint32_t milliseconds;
    } cases[] = {{3, 3000}, {4294968, 704}};  // a 32-bit product
    MSRHANDLE handle = Open("READER 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        driver.SetHandler([this](const win32::Request& request) {
            helpers.emplace_back(
                [this, id = request.id] { driver.Complete(id, Reply3("A", "", "")); });
            return Reply::Pending();
        });
        MSR_Data data = Untouched();
        win32::StartCallLog();
        std::string out = Captured([&] { EXPECT_EQ(ZorReadMSR(handle, &data, c.seconds), 0u); });
        std::vector<std::string> calls = win32::TakeCallLog();
        EXPECT_EQ(out, Lines({kReadAnsweredAfterWait, kParsed}));
        ASSERT_GE(calls.size(), 3u);
        std::string wait = ", " + std::to_string(c.milliseconds) + ") = 0";
        EXPECT_EQ(calls[2].rfind("WaitForSingleObject(", 0), 0u);
        EXPECT_NE(calls[2].find(wait), std::string::npos) << calls[2];
        EXPECT_EQ(data.Track1Length, 1u);
    }
}

TEST_F(Library, PollWithoutAWaitingReadOnlyEnters) {
    MSRHANDLE handle = Open("READER 1");
    MSR_Data data = Untouched();
    uint32_t status = 0;
    std::string out = Captured([&] { status = ZorWaitForMSR(handle, &data); });
    EXPECT_EQ(status, ZOR_E_WAIT_FOR_MSR_FAIL);
    EXPECT_EQ(out, Lines({kReadEnter}));
    EXPECT_TRUE(driver.Requests().empty());
}

TEST_F(Library, PollAnswersWaitUntilTheSwipeThenParsesAndEndsTheRead) {
    MSRHANDLE handle = Open("READER 3");
    StartWaitingRead(handle);
    MSR_Data data = Untouched();
    uint32_t status = 0;
    driver.Push(Reply::Done());
    std::string out = Captured([&] { status = ZorWaitForMSR(handle, &data); });
    EXPECT_EQ(status, ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_EQ(out, Lines({kPollAnswered}));
    EXPECT_EQ(driver.LastRequest().code, kWaitCode);
    EXPECT_EQ(driver.LastRequest().input, std::vector<uint8_t>{3});
    EXPECT_TRUE(SameRecord(data, Untouched()));

    driver.Push(Reply::Done(Reply3("%B123?", ";456?", "")));
    out = Captured([&] { status = ZorWaitForMSR(handle, &data); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(out, Lines({kPollAnswered, kParsed}));
    EXPECT_EQ(data.Track1Length, 6u);
    EXPECT_EQ(data.Track2Length, 5u);

    out = Captured([&] { status = ZorWaitForMSR(handle, &data); });
    EXPECT_EQ(status, ZOR_E_WAIT_FOR_MSR_FAIL);
    EXPECT_EQ(out, Lines({kReadEnter}));
}

TEST_F(Library, FailedPollKeepsTheReadWaiting) {
    MSRHANDLE handle = Open("READER 1");
    StartWaitingRead(handle);
    MSR_Data data = Untouched();
    uint32_t status = 0;
    driver.Push(Reply::Failed(ERROR_GEN_FAILURE));
    std::string out = Captured([&] { status = ZorWaitForMSR(handle, &data); });
    EXPECT_EQ(status, ZOR_E_WAIT_FOR_MSR_FAIL);
    EXPECT_EQ(out, Lines({{"[ZorReadMSR]Enter", "[CDevice::SynchIO]Enter",
                           "[CDevice::SynchIO]DeviceIoControl Fail"}}));
    driver.Push(Reply::Done(Reply3("", "9", "")));
    Quietly([&] { status = ZorWaitForMSR(handle, &data); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(data.Track2Length, 1u);
}

std::vector<uint8_t> LongFirstTrack() {
    std::vector<uint8_t> reply{0x00, 0x00, 255};
    for (int i = 0; i < 255; ++i) reply.push_back(static_cast<uint8_t>(i));
    std::vector<uint8_t> rest{0x00, 2, 'x', 'y', 0x00, 1, 'z'};
    reply.insert(reply.end(), rest.begin(), rest.end());
    return reply;
}

std::vector<uint8_t> WithoutLastByte(std::vector<uint8_t> reply) {
    reply.pop_back();
    return reply;
}

TEST_F(Library, RepliesAreParsedOrRefusedWithoutTouchingTheRecord) {
    const std::vector<std::string> kShort = {"[ZorReadMSR]AsynchIO Success",
                                             "[ZorReadMSR]Reply Length is not Correct"};
    struct Case {
        const char* name;
        std::vector<uint8_t> reply;
        uint32_t status;
        std::vector<std::string> tail;
        uint32_t lengths[3];
    } cases[] = {
        {"lengths 0 0 0", Reply3("", "", ""), SCARD_S_SUCCESS, kParsed, {0, 0, 0}},
        {"L1 = 255", LongFirstTrack(), SCARD_S_SUCCESS, kParsed, {255, 2, 1}},
        {"longer than its lengths",
         {0, 0, 1, 'a', 0, 0, 0, 0, 9, 9, 9},
         SCARD_S_SUCCESS,
         kParsed,
         {1, 0, 0}},
        {"status 0xFF",
         {0xFF, 0, 0, 0, 0, 0, 0},
         ZOR_E_READ_MSR_FAIL,
         {"[ZorReadMSR]Read MSR Data Fail"},
         {}},
        {"status 0x01",
         Reply3("A", "B", "C"),
         ZOR_E_BAD_STATUS_BYTE,
         {"[ZorReadMSR]StatusByte is not Correct"},
         {}},
        {"last byte missing",
         WithoutLastByte(Reply3("ABC", "12", "9")),
         SCARD_F_COMM_ERROR,
         kShort,
         {}},
        {"L3 missing", WithoutLastByte(Reply3("ABC", "12", "")), SCARD_F_COMM_ERROR, kShort, {}},
        {"L1 beyond the reply", {0, 0, 200, 'a', 'b', 'c'}, SCARD_F_COMM_ERROR, kShort, {}},
        {"status only", {0}, SCARD_F_COMM_ERROR, kShort, {}},
        {"empty", {}, SCARD_F_COMM_ERROR, {"[ZorReadMSR]Reply Length is not Correct"}, {}},
    };
    cases[4].reply[0] = 0x01;
    MSRHANDLE handle = Open("READER 0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.Push(Reply::Done(c.reply));
        MSR_Data data = Untouched();
        uint32_t status = 1;
        std::string out = Captured([&] { status = ZorReadMSR(handle, &data, 0); });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, Lines({kReadAnsweredAtOnce, c.tail}));
        if (c.status != SCARD_S_SUCCESS) {
            EXPECT_TRUE(SameRecord(data, Untouched()));
            continue;
        }
        EXPECT_EQ(data.Track1Length, c.lengths[0]);
        EXPECT_EQ(data.Track2Length, c.lengths[1]);
        EXPECT_EQ(data.Track3Length, c.lengths[2]);
        EXPECT_EQ(data.Track1Data[c.lengths[0]], 0xEE);
        EXPECT_EQ(data.Track2Data[c.lengths[1]], 0xEE);
        EXPECT_EQ(data.Track3Data[c.lengths[2]], 0xEE);
    }
}

TEST_F(Library, FirstTrackOf255BytesFillsItsFieldButTheLastByte) {
    MSRHANDLE handle = Open("READER 0");
    driver.Push(Reply::Done(LongFirstTrack()));
    MSR_Data data = Untouched();
    Quietly([&] { ASSERT_EQ(ZorReadMSR(handle, &data, 0), SCARD_S_SUCCESS); });
    for (int i = 0; i < 255; ++i) ASSERT_EQ(data.Track1Data[i], i) << i;
    EXPECT_EQ(data.Track1Data[255], 0xEE);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.Track2Data), 2), "xy");
    EXPECT_EQ(data.Track3Data[0], 'z');
}

TEST_F(Library, EmptyReplyDoesNotBringBackAnEarlierOne) {
    MSRHANDLE handle = Open("READER 0");
    driver.Push(Reply::Done(Reply3("OLD", "", "")));
    MSR_Data data = Untouched();
    Quietly([&] { ASSERT_EQ(ZorReadMSR(handle, &data, 0), SCARD_S_SUCCESS); });
    driver.Push(Reply::Done());
    MSR_Data second = Untouched();
    Quietly([&] { EXPECT_EQ(ZorReadMSR(handle, &second, 0), SCARD_F_COMM_ERROR); });
    EXPECT_TRUE(SameRecord(second, Untouched()));
}

TEST_F(Library, UnreadableStripeOnAPollEndsTheRead) {
    struct Case {
        uint8_t statusByte;
        uint32_t status;
        const char* line;
    } cases[] = {
        {0xFF, ZOR_E_READ_MSR_FAIL, "[ZorReadMSR]Read MSR Data Fail"},
        {0x05, ZOR_E_BAD_STATUS_BYTE, "[ZorReadMSR]StatusByte is not Correct"},
    };
    MSRHANDLE handle = Open("READER 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StartWaitingRead(handle);
        driver.Push(Reply::Done({c.statusByte, 0, 0, 0, 0, 0, 0}));
        MSR_Data data = Untouched();
        uint32_t status = 0;
        std::string out = Captured([&] { status = ZorWaitForMSR(handle, &data); });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, Lines({kPollAnswered, {c.line}}));
        EXPECT_TRUE(SameRecord(data, Untouched()));
        // The mark was cleared before the parse: no read waits any more.
        Quietly([&] { status = ZorWaitForMSR(handle, &data); });
        EXPECT_EQ(status, ZOR_E_WAIT_FOR_MSR_FAIL);
        // The scripted driver never completed the first read: end it so the next can start.
        for (win32::RequestId id : driver.Pending()) EXPECT_TRUE(driver.Complete(id, {0xFF}));
    }
}

TEST_F(Library, ReadFailuresAreMappedAndLeaveNoWaitingRead) {
    struct Case {
        const char* name;
        Reply reply;
        bool eventFails;
        uint32_t status;
        std::vector<std::string> lines;
    } cases[] = {
        {"driver fails the read",
         Reply::Failed(ERROR_GEN_FAILURE),
         false,
         SCARD_F_COMM_ERROR,
         {"[ZorReadMSR]Enter", "[CDevice::AsynchIO]Enter",
          "[CDevice::AsynchIO]DeviceIoControl Return Fail", "[CDevice::AsynchIO]Leave",
          "[ZorReadMSR]AsynchIO Return Fail", "[ZorReadMSR]Leave"}},
        {"no event",
         Reply::Done(),
         true,
         ZOR_E_INSUFFICIENT_RESOURCE,
         {"[ZorReadMSR]Enter", "[CDevice::AsynchIO]Enter", "[CDevice::AsynchIO]CreateEvent Fail",
          "[ZorReadMSR]AsynchIO Return INSUFFICIENT_RESOURCE", "[ZorReadMSR]Leave"}},
    };
    MSRHANDLE handle = Open("READER 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.Push(c.reply);
        if (c.eventFails) win32::FailNextCreateEvents(1);
        MSR_Data data = Untouched();
        uint32_t status = 0;
        std::string out = Captured([&] { status = ZorReadMSR(handle, &data, 0); });
        win32::FailNextCreateEvents(0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, Lines({c.lines}));
        EXPECT_TRUE(SameRecord(data, Untouched()));
        Quietly([&] { status = ZorWaitForMSR(handle, &data); });
        EXPECT_EQ(status, ZOR_E_WAIT_FOR_MSR_FAIL);
    }
}

TEST_F(Library, ReadFailedByTheDriverDuringTheWaitIsACommError) {
    MSRHANDLE handle = Open("READER 1");
    driver.SetHandler([this](const win32::Request& request) {
        helpers.emplace_back([this, id = request.id] { driver.Fail(id, ERROR_GEN_FAILURE); });
        return Reply::Pending();
    });
    MSR_Data data = Untouched();
    uint32_t status = 0;
    std::string out = Captured([&] { status = ZorReadMSR(handle, &data, 5); });
    EXPECT_EQ(status, SCARD_F_COMM_ERROR);
    EXPECT_EQ(out, Lines({kReadAnsweredAfterWait,
                          {"[ZorReadMSR]AsynchIO Return Fail", "[ZorReadMSR]Leave"}}));
    EXPECT_TRUE(SameRecord(data, Untouched()));
}

TEST_F(Library, DisableSendsItsCommandAndEndsAWaitingRead) {
    MSRHANDLE handle = Open("READER 2");
    StartWaitingRead(handle);
    driver.Push(Reply::Done({0x00}));
    uint32_t status = 1;
    std::string out = Captured([&] { status = ZorDisableMSR(handle); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(out, Lines({kDisabled}));
    EXPECT_EQ(driver.LastRequest().code, kDisableCode);
    EXPECT_EQ(driver.LastRequest().input, (std::vector<uint8_t>{2, 0xCC, 0x04, 0, 0, 0}));
    MSR_Data data = Untouched();
    Quietly([&] { status = ZorWaitForMSR(handle, &data); });
    EXPECT_EQ(status, ZOR_E_WAIT_FOR_MSR_FAIL);
}

TEST_F(Library, DisableWithoutAWaitingReadStillSendsItsRequest) {
    MSRHANDLE handle = Open("READER 0");
    driver.Push(Reply::Done({0x00}));
    uint32_t status = 1;
    std::string out = Captured([&] { status = ZorDisableMSR(handle); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(out, Lines({kDisabled}));
    ASSERT_EQ(driver.Requests().size(), 1u);
    EXPECT_EQ(driver.LastRequest().code, kDisableCode);
    EXPECT_EQ(driver.LastRequest().input, (std::vector<uint8_t>{0, 0xCC, 0x04, 0, 0, 0}));
}

TEST_F(Library, FailedDisableKeepsTheReadWaiting) {
    const std::vector<std::string> kSent = {"[ZorDisableMSR]Enter", "[CDevice::SynchIO]Enter"};
    const std::vector<std::string> kBadStatus = {
        "[CDevice::SynchIO]DeviceIoControl Success", "[CDevice::SynchIO]Leave",
        "[ZorDisableMSR]SynchIO Success", "[ZorDisableMSR]StatusByte is Not Correct"};
    struct Case {
        const char* name;
        Reply reply;
        uint32_t status;
        std::vector<std::string> tail;
    } cases[] = {
        {"request failed",
         Reply::Failed(ERROR_GEN_FAILURE),
         SCARD_F_COMM_ERROR,
         {"[CDevice::SynchIO]DeviceIoControl Fail", "[ZorDisableMSR]SynchIO Fail"}},
        {"status 1", Reply::Done({0x01}), ZOR_E_BAD_STATUS_BYTE, kBadStatus},
        {"empty reply", Reply::Done(), ZOR_E_BAD_STATUS_BYTE, kBadStatus},
    };
    MSRHANDLE handle = Open("READER 1");
    StartWaitingRead(handle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.Push(c.reply);
        uint32_t status = 0;
        std::string out = Captured([&] { status = ZorDisableMSR(handle); });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, Lines({kSent, c.tail}));
        MSR_Data data = Untouched();
        Quietly([&] { status = ZorReadMSR(handle, &data, 0); });
        EXPECT_EQ(status, ZOR_W_WAIT_FOR_SWIPE);  // still waiting: answered without a request
    }
}

TEST_F(Library, ClosingTheLastOfTwoHandlesClosesTheChannel) {
    MSRHANDLE first = Open("READER 1");
    MSRHANDLE second = Open("READER 2");
    uint32_t status = 1;
    std::string out = Captured([&] { status = ZorCloseMSR(first); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(out, Lines({{"[ZorCloseMSR]Enter", "[ZorCloseMSR]Leave"}}));
    EXPECT_EQ(driver.Closes(), 0);
    out = Captured([&] { status = ZorCloseMSR(second); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(out, Lines({kCloseLast}));
    EXPECT_EQ(driver.Closes(), 1);
    EXPECT_EQ(win32::OpenDeviceCount(), 0u);
    // Both are stale now.
    Quietly([&] { status = ZorCloseMSR(second); });
    EXPECT_EQ(status, SCARD_E_INVALID_HANDLE);
    // A new open opens the channel anew.
    EXPECT_EQ(Open("READER 2"), second);
    EXPECT_EQ(driver.Opens(), 2);
}

TEST_F(Library, CloseCancelsTheReadButKeepsItsMark) {
    MSRHANDLE handle = Open("READER 1");
    StartWaitingRead(handle);
    Quietly([&] { ZorCloseMSR(handle); });
    EXPECT_EQ(driver.CancelledIds().size(), 1u);
    handle = Open("READER 1");
    MSR_Data data = Untouched();
    uint32_t status = 0;
    std::string out = Captured([&] { status = ZorReadMSR(handle, &data, 0); });
    EXPECT_EQ(status, ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_EQ(out, Lines({kReadEnter}));
    EXPECT_EQ(driver.Requests().size(), 1u);
}

TEST_F(Library, ReadOfAnotherDeviceNoWhileOneWaitsIsRefusedUntilThatOneEnds) {
    MSRHANDLE one = Open("READER 1");
    MSRHANDLE two = Open("READER 2");
    StartWaitingRead(one);
    MSR_Data data = Untouched();
    uint32_t status = 0;
    std::string out = Captured([&] { status = ZorReadMSR(two, &data, 0); });
    EXPECT_EQ(status, SCARD_F_COMM_ERROR);
    EXPECT_EQ(out,
              Lines({{"[ZorReadMSR]Enter", "[CDevice::AsynchIO]Enter",
                      "[CDevice::AsynchIO]DeviceIoControl Return Fail", "[CDevice::AsynchIO]Leave",
                      "[ZorReadMSR]AsynchIO Return Fail", "[ZorReadMSR]Leave"}}));
    EXPECT_EQ(driver.Requests().size(), 1u);
    ASSERT_EQ(driver.Pending().size(), 1u);  // the first read is intact
    EXPECT_TRUE(driver.CancelledIds().empty());

    // The first read's swipe arrives; its poll gets it, and the second reader can read.
    ASSERT_TRUE(driver.Complete(driver.Pending()[0], Reply3("ONE", "", "")));
    driver.Push(Reply::Done(Reply3("ONE", "", "")));
    Quietly([&] { status = ZorWaitForMSR(one, &data); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    driver.Push(Reply::Pending());
    Quietly([&] { status = ZorReadMSR(two, &data, 0); });
    EXPECT_EQ(status, ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_EQ(driver.LastRequest().input[0], 2);
}

}  // namespace
}  // namespace msrtest
