// The console's hot paths on the virtual bench, each beside the card library call it wraps:
// the tracking tick, one APDU exchange through the "CPU card" page with a 256-byte response,
// and a 1024-byte read with protect bits through the SLE4418/4428 page.
#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
#include "Bench.h"

namespace {

using benchsupport::Console;

// The log grows by every exchange; it is emptied now and then, untimed, so that one benchmark's
// figure does not depend on how long it ran.
constexpr int kLogLimit = 20000;

void KeepLogShort(benchmark::State& state, TMemo* log) {
    if (log->LineCount() < kLogLimit) return;
    state.PauseTiming();
    log->Clear();
    state.ResumeTiming();
}

// The console up on the default bench, the desktop reader selected and its card connected.
struct Connected {
    explicit Connected(std::shared_ptr<sim::Card> card = nullptr) {
        sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
        if (card != nullptr) sim::Bench::Instance().Insert(0, std::move(card));
        console.SelectFirstReader();
        // The ticks are called here, not by the timer.
        MainForm->ConnectTimer->SetEnabled(false);
        MainForm->ConnectTimerTimer();
        if (MainForm->CardConnected != 1) throw std::runtime_error("the card did not connect");
        MainForm->show();
    }
    CWHANDLE Card() const { return MainForm->CardHandles[MainForm->SelectedReader]; }
    uint32_t Protocol() const { return MainForm->ActiveProtocols[MainForm->SelectedReader]; }

    Console console;
};

void BM_TrackingTick(benchmark::State& state) {
    Connected bench;
    for (auto _ : state) MainForm->ConnectTimerTimer();
}

// Peer: the one card library call a tick makes while the card stays in.
void BM_TrackingTickLibraryCall(benchmark::State& state) {
    Connected bench;
    CW_READERSTATE reader = MainForm->ReaderStates[MainForm->SelectedReader];
    for (auto _ : state) {
        const uint32_t code = CwGetStatusChange(MainForm->ContextHandle, CW_INFINITE, &reader, 1);
        benchmark::DoNotOptimize(code);
    }
}

// The card's EF 0101 (256 bytes) selected, so that READ BINARY with Le 00 answers 256 bytes.
void SelectFile(const Connected& bench) {
    const std::vector<std::vector<uint8_t>> commands = {
        {0x00, 0xA4, 0x00, 0x00, 0x02, 0x7F, 0x10},
        {0x00, 0xA4, 0x00, 0x0C, 0x02, 0x01, 0x01},
    };
    for (const auto& command : commands) {
        CW_IO_REQUEST request{bench.Protocol(), sizeof(CW_IO_REQUEST)};
        uint8_t response[300];
        uint32_t length = sizeof response;
        if (CwTransmit(bench.Card(), &request, command.data(), uint32_t(command.size()), &request,
                       response, &length) != 0 ||
            length < 2 || response[length - 2] != 0x90)
            throw std::runtime_error("SELECT failed");
    }
}

constexpr uint8_t kReadBinary[] = {0x00, 0xB0, 0x00, 0x00, 0x00};
constexpr uint32_t kResponseLength = 258;  // 256 bytes and the status word

void BM_CpuCardExchange(benchmark::State& state) {
    Connected bench;
    SelectFile(bench);
    MainForm->CLA->SetText("00");
    MainForm->INS->SetText("B0");
    MainForm->P1->SetText("00");
    MainForm->P2->SetText("00");
    MainForm->Lc->SetText("");
    MainForm->DATA->SetText("");
    MainForm->Le->SetText("00");
    MainForm->ScardRespon->Clear();
    MainForm->SCardSendClick();
    if (!MainForm->ScardRespon->Lines().contains("Receive Data : (0x0102 bytes) : "))
        throw std::runtime_error("the exchange did not bring 256 bytes");
    for (auto _ : state) {
        MainForm->SCardSendClick();
        KeepLogShort(state, MainForm->ScardRespon);
    }
}

// Peer: the card library's transmit of the same command, the card's answer included.
void BM_CpuCardTransmit(benchmark::State& state) {
    Connected bench;
    SelectFile(bench);
    for (auto _ : state) {
        CW_IO_REQUEST request{bench.Protocol(), sizeof(CW_IO_REQUEST)};
        uint8_t response[1024];
        uint32_t length = sizeof response;
        const uint32_t code = CwTransmit(bench.Card(), &request, kReadBinary, sizeof kReadBinary,
                                         &request, response, &length);
        if (code != 0 || length != kResponseLength) throw std::runtime_error("transmit failed");
    }
}

constexpr uint32_t kMemoryRead = 1024;

void BM_SLE4428ReadWithProtect(benchmark::State& state) {
    Connected bench(sim::Bench::MakeCard("SLE4428"));
    MainForm->MemStartAddr = 0;
    MainForm->MemReadLen = kMemoryRead;
    TMemo* log = MainForm->SLE4428Respon;
    log->Clear();
    MainForm->SLE4428ReadProtectBit();
    const int lines = log->LineCount();
    for (auto _ : state) {
        MainForm->SLE4428ReadProtectBit();
        KeepLogShort(state, log);
    }
    state.counters["log_lines"] = lines;
}

// Peer: the card library's read alone.
void BM_SLE4428ReadWithProtectLibraryCall(benchmark::State& state) {
    Connected bench(sim::Bench::MakeCard("SLE4428"));
    std::vector<uint8_t> data(kMemoryRead + 1), bits(kMemoryRead + 1);
    for (auto _ : state) {
        uint32_t length = kMemoryRead;
        const uint32_t code =
            CwSLE4428ReadWithProtect(bench.Card(), data.data(), bits.data(), 0, &length);
        if (code != 0) throw std::runtime_error("read failed");
    }
}

}  // namespace

BENCHMARK(BM_TrackingTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrackingTickLibraryCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CpuCardExchange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CpuCardTransmit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SLE4428ReadWithProtect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SLE4428ReadWithProtectLibraryCall)->Unit(benchmark::kMicrosecond);

CARDBENCH_BENCHMARK_MAIN();
