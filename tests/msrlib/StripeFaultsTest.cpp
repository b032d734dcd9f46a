// The stripe reader library over the simulated driver when the driver fails a request, answers
// one short or with a bad status, or leaves a read pending for ever: every call returns a
// failure code (never success), the record stays untouched, nothing hangs, and the device I/O
// table is back to where it started once the handle is closed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Bench.h"
#include "MsrDriver.h"
#include "vantumsr.h"
#include "win32driver.h"

namespace {

constexpr const char* kReader = sim::Bench::kSelfServiceReader;  // device number 1
constexpr int kDevice = 1;

const std::vector<uint8_t> kTrack1 = {'%', 'B', '1', '2', '?'};
const std::vector<uint8_t> kTrack2 = {';', '1', '2', '=', '?'};
const std::vector<uint8_t> kTrack3 = {};

class StripeFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::Bench::Instance().Start();
        sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
        driver_ = sim::Bench::Instance().Msr();
        ASSERT_NE(driver_, nullptr);
        handles_ = win32::OpenHandleCount();
        events_ = win32::OpenEventCount();
        std::memset(&record_, 0xCC, sizeof record_);
        ASSERT_EQ(ZorOpenMSR(kReader, &handle_), SCARD_S_SUCCESS);
    }

    void TearDown() override {
        ZorDisableMSR(handle_);
        EXPECT_EQ(ZorCloseMSR(handle_), SCARD_S_SUCCESS);
        EXPECT_EQ(win32::OpenHandleCount(), handles_);
        EXPECT_EQ(win32::OpenEventCount(), events_);
        EXPECT_FALSE(driver_->ReadInDriver(kDevice));
    }

    void ExpectRecordUntouched() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record_);
        for (size_t i = 0; i < sizeof record_; ++i)
            ASSERT_EQ(bytes[i], 0xCC) << "record byte " << i << " written";
    }

    // A read that waits, as the console starts one.
    void StartWaitingRead() {
        ASSERT_EQ(ZorReadMSR(handle_, &record_, 0), ZOR_W_WAIT_FOR_SWIPE);
        ASSERT_TRUE(driver_->ReadInDriver(kDevice));
    }

    sim::MsrDriver* driver_ = nullptr;
    MSRHANDLE handle_ = 0;
    MSR_Data record_;
    size_t handles_ = 0;
    size_t events_ = 0;
};

// One fault armed before one call, and the code that call must give.
struct Fault {
    const char* name;
    bool waitingRead;  // a read is pending before the call
    std::function<void(sim::MsrDriver&)> arm;
    enum class Call { Read, Wait, Disable } call;
    uint32_t expected;
};

const std::vector<uint8_t> kSwipe = sim::MsrDriver::TrackReply(kTrack1, kTrack2, kTrack3);

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

const Fault kFaults[] = {
    {"read request fails", false, [](auto& d) { d.FailNext(ERROR_GEN_FAILURE); }, Fault::Call::Read,
     SCARD_F_COMM_ERROR},
    {"read reply empty", false, [](auto& d) { d.ReplyNext({}); }, Fault::Call::Read,
     SCARD_F_COMM_ERROR},
    {"read reply status only", false, [](auto& d) { d.ReplyNext({0x00}); }, Fault::Call::Read,
     SCARD_F_COMM_ERROR},
    {"read reply cut in track 1", false, [](auto& d) { d.ReplyNext(Cut(kSwipe, 4)); },
     Fault::Call::Read, SCARD_F_COMM_ERROR},
    {"read reply one byte short", false,
     [](auto& d) { d.ReplyNext(Cut(kSwipe, kSwipe.size() - 1)); }, Fault::Call::Read,
     SCARD_F_COMM_ERROR},
    {"read reply unreadable stripe", false, [](auto& d) { d.ReplyNext({0xFF}); }, Fault::Call::Read,
     ZOR_E_READ_MSR_FAIL},
    {"read reply bad status", false,
     [](auto& d) {
         d.ReplyNext({0x01, 0, 0, 0, 0, 0, 0});
     },
     Fault::Call::Read, ZOR_E_BAD_STATUS_BYTE},
    {"poll request fails", true, [](auto& d) { d.FailNext(ERROR_DEVICE_NOT_CONNECTED); },
     Fault::Call::Wait, ZOR_E_WAIT_FOR_MSR_FAIL},
    {"poll reply cut", true, [](auto& d) { d.ReplyNext(Cut(kSwipe, 6)); }, Fault::Call::Wait,
     SCARD_F_COMM_ERROR},
    {"poll reply length past its end", true,
     [](auto& d) {
         d.ReplyNext({0x00, 0x00, 0xFF});
     },
     Fault::Call::Wait, SCARD_F_COMM_ERROR},
    {"poll reply unreadable stripe", true, [](auto& d) { d.ReplyNext({0xFF}); }, Fault::Call::Wait,
     ZOR_E_READ_MSR_FAIL},
    {"poll reply bad status", true, [](auto& d) { d.ReplyNext({0x7F}); }, Fault::Call::Wait,
     ZOR_E_BAD_STATUS_BYTE},
    {"disable request fails", true, [](auto& d) { d.FailNext(ERROR_GEN_FAILURE); },
     Fault::Call::Disable, SCARD_F_COMM_ERROR},
    {"disable reply empty", true, [](auto& d) { d.ReplyNext({}); }, Fault::Call::Disable,
     ZOR_E_BAD_STATUS_BYTE},
    {"disable reply bad status", true, [](auto& d) { d.ReplyNext({0x01}); }, Fault::Call::Disable,
     ZOR_E_BAD_STATUS_BYTE},
};

TEST_F(StripeFaults, EveryFaultedRequestFailsItsCall) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        std::memset(&record_, 0xCC, sizeof record_);
        if (fault.waitingRead) {
            ASSERT_NO_FATAL_FAILURE(StartWaitingRead());
        }
        fault.arm(*driver_);
        uint32_t code = 0;
        switch (fault.call) {
            case Fault::Call::Read:
                code = ZorReadMSR(handle_, &record_, 0);
                break;
            case Fault::Call::Wait:
                code = ZorWaitForMSR(handle_, &record_);
                break;
            case Fault::Call::Disable:
                code = ZorDisableMSR(handle_);
                break;
        }
        EXPECT_EQ(code, fault.expected);
        ASSERT_NO_FATAL_FAILURE(ExpectRecordUntouched());
        // The reader recovers: a disable the driver accepts, then a whole read works.
        ASSERT_EQ(ZorDisableMSR(handle_), SCARD_S_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(StartWaitingRead());
        ASSERT_TRUE(driver_->Swipe(kDevice, kTrack1, kTrack2, kTrack3));
        MSR_Data good{};
        ASSERT_EQ(ZorWaitForMSR(handle_, &good), SCARD_S_SUCCESS);
        EXPECT_EQ(good.Track1Length, kTrack1.size());
        // At most the event of the read that the poll ended, kept until the next read or close.
        EXPECT_LE(win32::OpenEventCount(), events_ + 1);
    }
}

TEST_F(StripeFaults, ASwipeReplyShorterThanItsLengthsFailsThePoll) {
    ASSERT_NO_FATAL_FAILURE(StartWaitingRead());
    driver_->ShortNext();
    ASSERT_TRUE(driver_->Swipe(kDevice, kTrack1, kTrack2, {'3'}));
    EXPECT_EQ(ZorWaitForMSR(handle_, &record_), SCARD_F_COMM_ERROR);
    ExpectRecordUntouched();
    // The read is over: a further poll finds none waiting.
    EXPECT_EQ(ZorWaitForMSR(handle_, &record_), ZOR_E_WAIT_FOR_MSR_FAIL);
}

TEST_F(StripeFaults, AReadPendingForEverIsPolledThenDisabledAndClosedCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartWaitingRead());
    for (int poll = 0; poll < 200; ++poll)
        ASSERT_EQ(ZorWaitForMSR(handle_, &record_), ZOR_W_WAIT_FOR_SWIPE) << poll;
    ASSERT_EQ(ZorReadMSR(handle_, &record_, 0), ZOR_W_WAIT_FOR_SWIPE);
    ExpectRecordUntouched();
    EXPECT_TRUE(driver_->ReadInDriver(kDevice));
    EXPECT_EQ(ZorDisableMSR(handle_), SCARD_S_SUCCESS);
    EXPECT_FALSE(driver_->Armed(kDevice));
    EXPECT_EQ(ZorWaitForMSR(handle_, &record_), ZOR_E_WAIT_FOR_MSR_FAIL);
}

TEST_F(StripeFaults, AReadPendingForEverIsCancelledByClose) {
    ASSERT_NO_FATAL_FAILURE(StartWaitingRead());
    ASSERT_EQ(ZorWaitForMSR(handle_, &record_), ZOR_W_WAIT_FOR_SWIPE);
    ASSERT_EQ(ZorCloseMSR(handle_), SCARD_S_SUCCESS);
    EXPECT_FALSE(driver_->ReadInDriver(kDevice));
    EXPECT_EQ(win32::OpenHandleCount(), handles_);
    EXPECT_EQ(win32::OpenEventCount(), events_);
    EXPECT_EQ(ZorWaitForMSR(handle_, &record_), SCARD_E_INVALID_HANDLE);
    ASSERT_EQ(ZorOpenMSR(kReader, &handle_), SCARD_S_SUCCESS);
}

}  // namespace
