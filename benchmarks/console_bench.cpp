// The console's hot paths on the virtual bench, each beside the card library call it wraps:
// the tracking tick, one APDU exchange through the "CPU card" page with a 256-byte response,
// and two memory reads, each until its page has painted what it wrote, as the user waits for
// it. The two reads also run beside their log's peer: a plain QPlainTextEdit of the log's size
// and font that appends the same lines in one call and paints them, alternated with the read.
#include <QTextBlock>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
#include "Bench.h"

namespace {

using benchsupport::Console;
using benchsupport::Median;
using benchsupport::PaintWatch;
using benchsupport::Seconds;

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
    explicit Connected(std::shared_ptr<sim::Card> card = nullptr,
                       TTabSheet* TMainForm::*page = nullptr) {
        sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
        if (card != nullptr) sim::Bench::Instance().Insert(0, std::move(card));
        console.SelectFirstReader();
        // The ticks are called here, not by the timer.
        MainForm->ConnectTimer->SetEnabled(false);
        MainForm->ConnectTimerTimer();
        if (MainForm->CardConnected != 1) throw std::runtime_error("the card did not connect");
        if (page != nullptr) MainForm->PageCtrl->SetActivePage(MainForm->*page);
        MainForm->show();
        QApplication::processEvents();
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
    Connected bench(nullptr, &TMainForm::SCardSheet);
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
    PaintWatch paints(MainForm->ScardRespon->viewport());
    paints.UntilPainted();
    for (auto _ : state) {
        MainForm->SCardSendClick();
        paints.UntilPainted();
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

// A memory read through its page, alternated with its log's peer, each until painted.
struct LogRead {
    TTabSheet* TMainForm::*page;
    TMemo* TMainForm::*log;
    const char* card;
    uint32_t length;
    void (TMainForm::*executor)();
};

constexpr LogRead SLE4428Read = {&TMainForm::SLE4428Sheet, &TMainForm::SLE4428Respon, "SLE4428",
                                 kMemoryRead, &TMainForm::SLE4428ReadProtectBit};
constexpr LogRead SLE4442Read = {&TMainForm::SLE4442Sheet, &TMainForm::SLE4442Respon, "SLE4442",
                                 256, &TMainForm::SLE4442ReadMain};

void ReadBesidePeer(benchmark::State& state, const LogRead& read) {
    Connected bench(sim::Bench::MakeCard(read.card), read.page);
    MainForm->MemStartAddr = 0;
    MainForm->MemReadLen = read.length;
    TMemo* log = MainForm->*read.log;
    log->Clear();
    (MainForm->*read.executor)();
    const QStringList lines = log->Lines();
    const QString block = lines.join('\n');
    auto peer = benchsupport::PeerOf(*log);
    PaintWatch logPaints(log->viewport()), peerPaints(peer->viewport());
    logPaints.UntilPainted();
    std::vector<double> panel, plain;
    auto throughPage = [&] {
        (MainForm->*read.executor)();
        logPaints.UntilPainted();
    };
    auto throughPeer = [&] {
        peer->appendPlainText(block);
        peerPaints.UntilPainted();
    };
    benchsupport::Alternation alternation;
    for (auto _ : state) {
        alternation.Run(throughPage, panel, throughPeer, plain);
        // Both grow alike; both are emptied now and then, untimed.
        if (log->LineCount() >= kLogLimit) {
            state.PauseTiming();
            log->Clear();
            peer->clear();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    if (log->Lines().mid(0, lines.size()) != lines)
        state.SkipWithError("the read logged otherwise");
    state.counters["log_lines"] = static_cast<double>(lines.size());
    state.counters["panel_s"] = Median(panel);
    state.counters["peer_s"] = Median(plain);
    state.counters["ratio"] = Median(plain) > 0 ? Median(panel) / Median(plain) : 0;
}

void BM_SLE4428ReadWithProtect(benchmark::State& state) {
    ReadBesidePeer(state, SLE4428Read);
}

void BM_SLE4442ReadMain(benchmark::State& state) {
    ReadBesidePeer(state, SLE4442Read);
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
BENCHMARK(BM_CpuCardExchange)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CpuCardTransmit)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SLE4428ReadWithProtect)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SLE4428ReadWithProtectLibraryCall)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SLE4442ReadMain)->Iterations(500)->Unit(benchmark::kMicrosecond);

CARDBENCH_BENCHMARK_MAIN();
