// The SAM slot and stripe reader libraries on the simulated drivers, each round trip beside the
// one device request it comes down to, sent directly (synchronous DeviceIoControl).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

#include "LifelongDriver.h"
#include "MsrDriver.h"
#include "ProcessorCard.h"
#include "SamDriver.h"
#include "qvsamapi.h"
#include "vantumsr.h"
#include "win32io.h"

namespace {

// Registered for the whole run, as the bench registers them; the SAM slot holds a card.
sim::SamDriver& Sam() {
    sim::SamDriver& driver = testsupport::LifelongDriver<sim::SamDriver>();
    [[maybe_unused]] static const bool inserted = driver.Insert(0, sim::MakeSamCard());
    return driver;
}

sim::MsrDriver& Msr() {
    return testsupport::LifelongDriver<sim::MsrDriver>();
}

// GET CHALLENGE, eight bytes: a T=0 command that answers at once.
constexpr uint8_t kChallenge[] = {0x00, 0x84, 0x00, 0x00, 0x08};
constexpr int kForgetEvery = 4096;  // the drivers keep a log of requests for tests

void BM_ZorTransmitToSAM(benchmark::State& state) {
    Sam();
    SAMHANDLE handle = 0;
    uint32_t protocol = 0;
    if (ZorConnectToSAM("ZORVANE QV480ZN-0", SCARD_SHARE_EXCLUSIVE, 3, &handle, &protocol) != 0)
        throw std::runtime_error("no SAM");
    const ZOR_IO_REQUEST header{protocol, sizeof(ZOR_IO_REQUEST)};
    int64_t n = 0;
    for (auto _ : state) {
        uint8_t reply[64];
        uint32_t length = sizeof reply;
        if (ZorTransmitToSAM(handle, &header, kChallenge, sizeof kChallenge, nullptr, reply,
                             &length) != 0)
            throw std::runtime_error("transmit failed");
        if (++n % kForgetEvery == 0) {
            state.PauseTiming();
            Sam().ClearRequests();
            state.ResumeTiming();
        }
    }
    ZorDisconnectToSAM(handle, SCARD_LEAVE_CARD);
}

// Peer: the driver's transmit request itself: slot byte, protocol header, command.
void BM_SamTransmitRequest(benchmark::State& state) {
    Sam();
    SAMHANDLE samHandle = 0;
    uint32_t protocol = 0;
    if (ZorConnectToSAM("ZORVANE QV480ZN-0", SCARD_SHARE_EXCLUSIVE, 3, &samHandle, &protocol) != 0)
        throw std::runtime_error("no SAM");
    HANDLE device = CreateFileA(sim::SamDriver::kPath, 0xC0000000u, 0, nullptr, 3, 0, 0);
    if (device == INVALID_HANDLE_VALUE) throw std::runtime_error("no SAM driver");
    std::vector<uint8_t> input = {0,
                                  uint8_t(protocol),
                                  uint8_t(protocol >> 8),
                                  uint8_t(protocol >> 16),
                                  uint8_t(protocol >> 24),
                                  8,
                                  0,
                                  0,
                                  0};
    input.insert(input.end(), std::begin(kChallenge), std::end(kChallenge));
    int64_t n = 0;
    for (auto _ : state) {
        uint8_t reply[64];
        DWORD returned = 0;
        if (!DeviceIoControl(device, sim::SamDriver::kIoctlTransmit, input.data(),
                             DWORD(input.size()), reply, sizeof reply, &returned, nullptr))
            throw std::runtime_error("request failed");
        if (++n % kForgetEvery == 0) {
            state.PauseTiming();
            Sam().ClearRequests();
            state.ResumeTiming();
        }
    }
    CloseHandle(device);
    ZorDisconnectToSAM(samHandle, SCARD_LEAVE_CARD);
}

constexpr const char* kStripeReader = "ZORVANE VANTU340 1";
constexpr int kStripeDevice = 1;

// One poll of a waiting read while no card is swiped: what the stripe page's timer does.
void BM_ZorWaitForMSR(benchmark::State& state) {
    Msr();
    MSRHANDLE handle = 0;
    MSR_Data data{};
    if (ZorOpenMSR(kStripeReader, &handle) != 0 ||
        ZorReadMSR(handle, &data, 0) != ZOR_W_WAIT_FOR_SWIPE)
        throw std::runtime_error("no stripe reader");
    int64_t n = 0;
    for (auto _ : state) {
        if (ZorWaitForMSR(handle, &data) != ZOR_W_WAIT_FOR_SWIPE)
            throw std::runtime_error("poll failed");
        if (++n % kForgetEvery == 0) {
            state.PauseTiming();
            Msr().ClearRequests();
            state.ResumeTiming();
        }
    }
    ZorDisableMSR(handle);
    ZorCloseMSR(handle);
}

// A poll that brings a swipe: the read is armed again and the card swiped, untimed.
void BM_ZorWaitForMSRSwipe(benchmark::State& state) {
    Msr();
    MSRHANDLE handle = 0;
    MSR_Data data{};
    if (ZorOpenMSR(kStripeReader, &handle) != 0) throw std::runtime_error("no stripe reader");
    const std::vector<uint8_t> track1(76, '1'), track2(37, '2'), track3(104, '3');
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (ZorReadMSR(handle, &data, 0) != ZOR_W_WAIT_FOR_SWIPE ||
            !Msr().Swipe(kStripeDevice, track1, track2, track3))
            throw std::runtime_error("no swipe");
        if (++n % kForgetEvery == 0) Msr().ClearRequests();
        state.ResumeTiming();
        if (ZorWaitForMSR(handle, &data) != SCARD_S_SUCCESS)
            throw std::runtime_error("swipe not read");
    }
    ZorDisableMSR(handle);
    ZorCloseMSR(handle);
}

// Peer: the driver's poll request itself.
void BM_MsrWaitRequest(benchmark::State& state) {
    Msr();
    MSRHANDLE handle = 0;
    MSR_Data data{};
    if (ZorOpenMSR(kStripeReader, &handle) != 0 ||
        ZorReadMSR(handle, &data, 0) != ZOR_W_WAIT_FOR_SWIPE)
        throw std::runtime_error("no stripe reader");
    HANDLE device = CreateFileA(sim::MsrDriver::kPath, 0xC0000000u, 0, nullptr, 3, 0, 0);
    if (device == INVALID_HANDLE_VALUE) throw std::runtime_error("no stripe driver");
    const uint8_t input[] = {kStripeDevice};
    int64_t n = 0;
    for (auto _ : state) {
        uint8_t reply[1024];
        DWORD returned = 0;
        benchmark::DoNotOptimize(DeviceIoControl(device, sim::MsrDriver::kWaitCode, input,
                                                 sizeof input, reply, sizeof reply, &returned,
                                                 nullptr));
        if (++n % kForgetEvery == 0) {
            state.PauseTiming();
            Msr().ClearRequests();
            state.ResumeTiming();
        }
    }
    CloseHandle(device);
    ZorDisableMSR(handle);
    ZorCloseMSR(handle);
}

}  // namespace

BENCHMARK(BM_ZorTransmitToSAM)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SamTransmitRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZorWaitForMSR)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZorWaitForMSRSwipe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MsrWaitRequest)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
