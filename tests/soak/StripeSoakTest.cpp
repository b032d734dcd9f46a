// 1,000 stripe reads through the stripe reader library over the simulated driver, as the
// console makes them: open, read with timeout 0 (it waits), a swipe, the poll that delivers it,
// close. Memory, descriptors and the device I/O table's handles and events stay flat.
#include <gtest/gtest.h>

#include <vector>

#include "Bench.h"
#include "MsrDriver.h"
#include "SoakSupport.h"
#include "Stdout.h"
#include "vantumsr.h"

namespace {

constexpr int kReads = 1000;
constexpr int kWarmUp = 50;

std::vector<uint8_t> Track(int i, size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t k = 0; k < length; ++k) bytes[k] = static_cast<uint8_t>('0' + (i + k) % 10);
    return bytes;
}

void OneRead(sim::MsrDriver& driver, int i) {
    MSRHANDLE handle = 0;
    ASSERT_EQ(ZorOpenMSR(sim::Bench::kSelfServiceReader, &handle), SCARD_S_SUCCESS);
    MSR_Data data{};
    ASSERT_EQ(ZorReadMSR(handle, &data, 0), ZOR_W_WAIT_FOR_SWIPE);
    ASSERT_EQ(ZorWaitForMSR(handle, &data), ZOR_W_WAIT_FOR_SWIPE);
    const auto t1 = Track(i, 1 + i % 76);
    const auto t2 = Track(i + 1, 1 + i % 37);
    const auto t3 = Track(i + 2, i % 104);
    ASSERT_TRUE(driver.Swipe(1, t1, t2, t3));
    ASSERT_EQ(ZorWaitForMSR(handle, &data), SCARD_S_SUCCESS);
    ASSERT_EQ(std::vector<uint8_t>(data.Track1Data, data.Track1Data + data.Track1Length), t1);
    ASSERT_EQ(std::vector<uint8_t>(data.Track2Data, data.Track2Data + data.Track2Length), t2);
    ASSERT_EQ(std::vector<uint8_t>(data.Track3Data, data.Track3Data + data.Track3Length), t3);
    ASSERT_EQ(ZorCloseMSR(handle), SCARD_S_SUCCESS);
}

TEST(StripeSoak, AThousandReadsWithSwipes) {
    sim::Bench& bench = sim::Bench::Instance();
    bench.Start();
    sim::MsrDriver* driver = bench.Msr();
    ASSERT_NE(driver, nullptr);
    const size_t handlesAtStart = win32::OpenHandleCount();
    const size_t eventsAtStart = win32::OpenEventCount();

    testsupport::QuietStdout quiet;  // the library traces every call to standard output
    for (int i = 0; i < kWarmUp; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(OneRead(*driver, i));
    }
    const soak::Sample start = soak::Take();
    for (int i = kWarmUp; i < kReads; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(OneRead(*driver, i));
        driver->ClearRequests();
    }
    const soak::Sample end = soak::Take();
    EXPECT_FLAT(start, end);
    EXPECT_EQ(win32::OpenHandleCount(), handlesAtStart);
    EXPECT_EQ(win32::OpenEventCount(), eventsAtStart);
    EXPECT_EQ(driver->OpenCount(), 0u);
}

}  // namespace
