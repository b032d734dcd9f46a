// The stripe reader library on the simulated driver: the whole road of a swipe, and the
// simulator's own behaviour as the library sees it.
#include <atomic>
#include <chrono>
#include <thread>

#include "MsrDriver.h"
#include "MsrTestSupport.h"
#include "win32driver.h"

namespace msrtest {
namespace {

// How long a wait of a test may take before it counts as a fault: far beyond a healthy run,
// far below the test's own time limit.
constexpr std::chrono::seconds kDeadline{10};

class OnSimulator : public ::testing::Test {
  protected:
    void SetUp() override { sim.Register(); }
    void TearDown() override {
        for (std::thread& t : helpers) t.join();
        CloseEveryReader();
        EXPECT_EQ(sim.OpenCount(), 0u);
    }

    MSRHANDLE Open(const char* name) {
        MSRHANDLE handle = 0;
        Quietly([&] { EXPECT_EQ(ZorOpenMSR(name, &handle), SCARD_S_SUCCESS); });
        return handle;
    }
    uint32_t Read(MSRHANDLE handle, MSR_Data& data, uint32_t seconds = 0) {
        uint32_t status = 0;
        Quietly([&] { status = ZorReadMSR(handle, &data, seconds); });
        return status;
    }
    uint32_t Poll(MSRHANDLE handle, MSR_Data& data) {
        uint32_t status = 0;
        Quietly([&] { status = ZorWaitForMSR(handle, &data); });
        return status;
    }

    sim::MsrDriver sim;
    std::vector<std::thread> helpers;
};

TEST_F(OnSimulator, RoadOfOneStripeRead) {
    MSRHANDLE handle = Open("ZORVANE SELF SERVICE 1");
    MSR_Data data = Untouched();
    EXPECT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_TRUE(sim.Armed(1));
    EXPECT_EQ(Poll(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    ASSERT_TRUE(sim.Swipe(1, Bytes("%B4111?"), Bytes(";4111=25?"), Bytes("")));

    uint32_t status = 1;
    std::string out = Captured([&] { status = ZorWaitForMSR(handle, &data); });
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(out, Lines({kPollAnswered, kParsed}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.Track1Data), data.Track1Length), "%B4111?");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.Track2Data), data.Track2Length),
              ";4111=25?");
    EXPECT_EQ(data.Track3Length, 0u);
    EXPECT_EQ(Poll(handle, data), ZOR_E_WAIT_FOR_MSR_FAIL);

    using Logged = sim::MsrDriver::LoggedRequest;
    EXPECT_EQ(sim.Requests(),
              (std::vector<Logged>{{sim::MsrDriver::kReadCode, {1, 0xCC, 2, 0, 0, 0}},
                                   {sim::MsrDriver::kWaitCode, {1}},
                                   {sim::MsrDriver::kWaitCode, {1}}}));
    std::string closing = Captured([&] { EXPECT_EQ(ZorCloseMSR(handle), SCARD_S_SUCCESS); });
    EXPECT_EQ(closing, Lines({kCloseLast}));
}

TEST_F(OnSimulator, SwipeDuringAWaitingReadCompletesItAndIsNotReadTwice) {
    MSRHANDLE handle = Open("READER 2");
    std::atomic<bool> reached{false};
    helpers.emplace_back([this, &reached] {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!(reached = sim.ReadInDriver(2)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // Swiped either way: a read that never reached the driver then ends on its own timeout.
        sim.Swipe(2, Bytes("T1"), Bytes("T2"), Bytes("T3"));
    });
    MSR_Data data = Untouched();
    uint32_t status = 1;
    std::string out = Captured([&] { status = ZorReadMSR(handle, &data, kDeadline.count()); });
    helpers.back().join();
    helpers.pop_back();
    ASSERT_TRUE(reached) << "the read did not reach the driver within " << kDeadline.count()
                         << " s";
    EXPECT_EQ(status, SCARD_S_SUCCESS);
    EXPECT_EQ(out, Lines({kReadAnsweredAfterWait, kParsed}));
    EXPECT_EQ(data.Track3Length, 2u);
    EXPECT_EQ(data.Track3Data[1], '3');
    // The next read waits for a new swipe.
    MSR_Data next = Untouched();
    EXPECT_EQ(Read(handle, next), ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_EQ(Poll(handle, next), ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_TRUE(SameRecord(next, Untouched()));
}

TEST_F(OnSimulator, SwipeFromAnotherThreadWhilePolling) {
    MSRHANDLE handle = Open("READER 0");
    MSR_Data data = Untouched();
    ASSERT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    std::atomic<bool> swiped{false};
    helpers.emplace_back([&] { swiped = sim.Swipe(0, Bytes("A"), Bytes("BB"), Bytes("CCC")); });
    uint32_t status = ZOR_W_WAIT_FOR_SWIPE;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (status == ZOR_W_WAIT_FOR_SWIPE && std::chrono::steady_clock::now() < deadline)
        status = Poll(handle, data);
    EXPECT_EQ(status, SCARD_S_SUCCESS)
        << "still waiting for the swipe after " << kDeadline.count() << " s";
    EXPECT_EQ(data.Track3Length, 3u);
    helpers.back().join();
    helpers.pop_back();
    EXPECT_TRUE(swiped);
}

TEST_F(OnSimulator, UnreadableSwipeEndsTheRead) {
    MSRHANDLE handle = Open("READER 1");
    MSR_Data data = Untouched();
    ASSERT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    ASSERT_TRUE(sim.SwipeUnreadable(1));
    EXPECT_EQ(Poll(handle, data), ZOR_E_READ_MSR_FAIL);
    EXPECT_TRUE(SameRecord(data, Untouched()));
    EXPECT_EQ(Poll(handle, data), ZOR_E_WAIT_FOR_MSR_FAIL);
}

TEST_F(OnSimulator, DisableDisarmsTheReaderAndFreesTheChannelForANewRead) {
    MSRHANDLE handle = Open("READER 3");
    MSR_Data data = Untouched();
    ASSERT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    std::string out = Captured([&] { EXPECT_EQ(ZorDisableMSR(handle), SCARD_S_SUCCESS); });
    EXPECT_EQ(out, Lines({kDisabled}));
    EXPECT_FALSE(sim.Armed(3));
    EXPECT_FALSE(sim.Swipe(3, Bytes("X"), {}, {}));
    EXPECT_EQ(Poll(handle, data), ZOR_E_WAIT_FOR_MSR_FAIL);
    EXPECT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_TRUE(sim.ReadInDriver(3));
}

TEST_F(OnSimulator, AnotherReaderReadsOnceTheFirstIsDisabled) {
    MSRHANDLE one = Open("READER 1");
    MSRHANDLE two = Open("READER 2");
    MSR_Data data = Untouched();
    ASSERT_EQ(Read(one, data), ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_EQ(Read(two, data), SCARD_F_COMM_ERROR);
    EXPECT_TRUE(sim.ReadInDriver(1));
    Quietly([&] { ASSERT_EQ(ZorDisableMSR(one), SCARD_S_SUCCESS); });
    EXPECT_EQ(Read(two, data), ZOR_W_WAIT_FOR_SWIPE);
    ASSERT_TRUE(sim.Swipe(2, Bytes("TWO"), {}, {}));
    EXPECT_EQ(Poll(two, data), SCARD_S_SUCCESS);
    EXPECT_EQ(data.Track1Length, 3u);
}

TEST_F(OnSimulator, ReadCancelledByCloseStillGetsItsSwipeThroughThePoll) {
    MSRHANDLE handle = Open("READER 1");
    MSR_Data data = Untouched();
    ASSERT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    Quietly([&] { ZorCloseMSR(handle); });
    EXPECT_FALSE(sim.ReadInDriver(1));
    EXPECT_TRUE(sim.Armed(1));
    handle = Open("READER 1");
    EXPECT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);  // marked: no request
    ASSERT_TRUE(sim.Swipe(1, Bytes("LATE"), {}, {}));
    EXPECT_EQ(Poll(handle, data), SCARD_S_SUCCESS);
    EXPECT_EQ(data.Track1Length, 4u);
}

TEST_F(OnSimulator, FaultsReachTheLibrary) {
    MSRHANDLE handle = Open("READER 0");
    MSR_Data data = Untouched();
    sim.FailNext(ERROR_GEN_FAILURE);
    EXPECT_EQ(Read(handle, data), SCARD_F_COMM_ERROR);

    ASSERT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    sim.ShortNext();
    ASSERT_TRUE(sim.Swipe(0, Bytes("ABC"), Bytes("DEF"), Bytes("GHI")));
    EXPECT_EQ(Poll(handle, data), SCARD_F_COMM_ERROR);
    EXPECT_TRUE(SameRecord(data, Untouched()));

    ASSERT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    sim.ReplyNext({0x05});
    EXPECT_EQ(Poll(handle, data), ZOR_E_BAD_STATUS_BYTE);
    EXPECT_TRUE(SameRecord(data, Untouched()));
}

TEST_F(OnSimulator, SwipesItCannotTakeAreRefused) {
    EXPECT_FALSE(sim.Swipe(1, Bytes("NOT ARMED"), {}, {}));
    MSRHANDLE handle = Open("READER 1");
    MSR_Data data = Untouched();
    ASSERT_EQ(Read(handle, data), ZOR_W_WAIT_FOR_SWIPE);
    EXPECT_FALSE(sim.Swipe(1, std::vector<uint8_t>(256, 'x'), {}, {}));
    EXPECT_FALSE(sim.Swipe(4, Bytes("A"), {}, {}));
    EXPECT_FALSE(sim.Swipe(-1, Bytes("A"), {}, {}));
    EXPECT_TRUE(sim.Swipe(1, std::vector<uint8_t>(255, 'x'), {}, {}));
    EXPECT_EQ(Poll(handle, data), SCARD_S_SUCCESS);
    EXPECT_EQ(data.Track1Length, 255u);
}

}  // namespace
}  // namespace msrtest
