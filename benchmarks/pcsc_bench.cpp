// The card library stand-in on pcscd (CARDWIRE_BACKEND=pcsc, vpcd and the virtual card in
// "Virtual PCD 00 00"): the tracking tick, and its transmit alternated with pcsc-lite's
// SCardTransmit called directly on the same card.
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "PcscDirect.h"

namespace {

using benchsupport::Console;
using benchsupport::Median;
constexpr const char* kReader = "Virtual PCD 00 00";

struct Connected {
    Connected() {
        if (MainForm->ReaderCount == 0 ||
            QString::fromLatin1(MainForm->ReaderStates[0].szReader) != kReader)
            throw std::runtime_error("pcscd does not list Virtual PCD 00 00 first");
        console.SelectFirstReader();
        MainForm->ConnectTimer->SetEnabled(false);
        // pcscd sees the virtual card some moments after it connected to vpcd.
        for (int tick = 0; tick < 100 && MainForm->CardConnected != 1; ++tick) {
            MainForm->ConnectTimerTimer();
            if (MainForm->CardConnected != 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (MainForm->CardConnected != 1)
            throw std::runtime_error("no card in Virtual PCD 00 00 (tools/pcsc-test-env start)");
    }
    CWHANDLE Card() const { return MainForm->CardHandles[MainForm->SelectedReader]; }
    uint32_t Protocol() const { return MainForm->ActiveProtocols[MainForm->SelectedReader]; }

    Console console;
};

void BM_PcscTrackingTick(benchmark::State& state) {
    Connected pcsc;
    for (auto _ : state) MainForm->ConnectTimerTimer();
}

void BM_PcscTrackingTickLibraryCall(benchmark::State& state) {
    Connected pcsc;
    CW_READERSTATE reader = MainForm->ReaderStates[MainForm->SelectedReader];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CwGetStatusChange(MainForm->ContextHandle, CW_INFINITE, &reader, 1));
}

// GET CHALLENGE, eight bytes: no card state, so both callers get the same work.
constexpr uint8_t kChallenge[] = {0x00, 0x84, 0x00, 0x00, 0x08};

// One iteration: the stand-in's transmit and pcsc-lite's, each timed, alternated.
void BM_PcscTransmitAlternated(benchmark::State& state) {
    Connected pcsc;
    pcscdirect::Card direct(kReader);
    if (!direct.Ok()) throw std::runtime_error("SCardConnect failed");
    std::vector<double> viaLibrary, viaPcsc;
    CW_IO_REQUEST request{};
    uint8_t response[300];
    uint32_t libraryLength = 0;
    size_t nativeLength = 0;
    uint32_t code = 0;
    long rv = 0;
    auto library = [&] {
        code = CwTransmit(pcsc.Card(), &request, kChallenge, sizeof kChallenge, &request, response,
                          &libraryLength);
    };
    auto native = [&] {
        rv = direct.Transmit(kChallenge, sizeof kChallenge, response, &nativeLength);
    };
    benchsupport::Alternation alternation;
    for (auto _ : state) {
        request = {pcsc.Protocol(), sizeof(CW_IO_REQUEST)};
        libraryLength = sizeof response;
        nativeLength = sizeof response;
        alternation.Run(library, viaLibrary, native, viaPcsc);
        if (code != 0 || libraryLength != 10) throw std::runtime_error("CwTransmit failed");
        if (rv != 0 || nativeLength != 10) throw std::runtime_error("SCardTransmit failed");
    }
    const double mine = Median(viaLibrary), theirs = Median(viaPcsc);
    state.counters["cwtransmit_s"] = mine;
    state.counters["scardtransmit_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? mine / theirs : 0;
}

}  // namespace

BENCHMARK(BM_PcscTrackingTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PcscTrackingTickLibraryCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PcscTransmitAlternated)
    ->Iterations(3000)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

CARDBENCH_BENCHMARK_MAIN();
