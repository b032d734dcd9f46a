// Start() registers the simulated drivers and keeps a bench that a test set up before it.
#include <gtest/gtest.h>

#include "Bench.h"
#include "MsrDriver.h"
#include "SamDriver.h"
#include "win32io.h"

namespace {

bool Opens(const char* path) {
    HANDLE file =
        CreateFileA(path, 0xC0000000u, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

TEST(BenchStart, KeepsTheReadersSetUpBeforeAndRegistersTheDrivers) {
    sim::Bench& bench = sim::Bench::Instance();
    EXPECT_EQ(bench.Msr(), nullptr);
    EXPECT_EQ(bench.Sam(), nullptr);
    bench.SetReaders({"Test Reader 0"});
    bench.Start();
    EXPECT_EQ(bench.ReaderNames(), std::vector<std::string>{"Test Reader 0"});
    EXPECT_NE(bench.Msr(), nullptr);
    EXPECT_TRUE(Opens(sim::MsrDriver::kPath));
    ASSERT_NE(bench.Sam(), nullptr);
    EXPECT_TRUE(Opens(sim::SamDriver::kPath));
    EXPECT_FALSE(bench.Sam()->Holds(0));  // the set-up bench has no SAM
    bench.Reset();
    EXPECT_TRUE(bench.Sam()->Holds(0));
    EXPECT_FALSE(bench.Sam()->Holds(1));
    bench.Reset(sim::Bench::Layout::Empty);
    EXPECT_FALSE(bench.Sam()->Holds(0));
    // A second start changes nothing.
    bench.SetReaders({"Other"});
    bench.Start();
    EXPECT_EQ(bench.ReaderNames(), std::vector<std::string>{"Other"});
}

}  // namespace
