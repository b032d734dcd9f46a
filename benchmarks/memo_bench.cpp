// The log panel as it grows, and the memory a line takes. Lines come as the console writes
// them: an operation's block at a time (the 134 lines of a 1024-byte read with protect bits),
// each block painted before the next. Growth: the cost of a line with few and with 90,000 lines
// held. Memory: 100,000 lines in the panel, or in its peer, a plain QPlainTextEdit of the same
// size and font that appends each block in one call; benchmarks/run runs each alone in a
// process of its own, so that neither inherits the other's heap.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchSupport.h"

namespace {

using benchsupport::Median;
using benchsupport::PaintWatch;
using benchsupport::Seconds;

constexpr int kBatch = 10000;
constexpr int kBlockLines = 134;
// A row of the hexadecimal dump every read and exchange writes.
const QString kLine = QStringLiteral("Data:00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF ");

// The panel as a memory-card page shows it: on screen, fixed pitch, white on teal.
std::unique_ptr<TMemo> ShownMemo() {
    auto memo = std::make_unique<TMemo>(nullptr, QStringLiteral("SLE4428Respon"));
    memo->SetFixedPitch();
    memo->SetColors(clWhite, clTeal);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->resize(776, 250);
    memo->show();
    QApplication::processEvents();
    return memo;
}

std::unique_ptr<QPlainTextEdit> ShownPeer() {
    const std::unique_ptr<TMemo> model = ShownMemo();
    return benchsupport::PeerOf(*model);
}

// The panel gets its lines one by one, as the executors append them.
void AppendBlocks(TMemo& memo, PaintWatch& watch, int lines) {
    for (int done = 0; done < lines; done += kBlockLines) {
        for (int i = 0; i < kBlockLines && done + i < lines; ++i) memo.Append(kLine);
        watch.UntilPainted();
    }
}

// The peer gets each block in one call.
void AppendBlocks(QPlainTextEdit& peer, PaintWatch& watch, int lines) {
    QStringList block;
    for (int i = 0; i < kBlockLines; ++i) block << kLine;
    const QString text = block.join('\n');
    for (int done = 0; done < lines; done += kBlockLines) {
        const int n = std::min(kBlockLines, lines - done);
        peer.appendPlainText(n == kBlockLines ? text : QStringList(block.mid(0, n)).join('\n'));
        watch.UntilPainted();
    }
}

// Removes the last `lines` lines, so the panel is back where it was before a batch.
void DropLast(TMemo& memo, int lines) {
    QTextCursor cursor(memo.document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor, lines);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Alternates a batch of kBatch lines into an empty panel and one into a panel holding 90,000
// lines, so the machine's load falls on both alike. Figures: median seconds per line of each.
void BM_LogGrowth(benchmark::State& state) {
    constexpr int kHeld = 90000;
    auto small = ShownMemo();
    auto large = ShownMemo();
    PaintWatch smallPaints(small->viewport()), largePaints(large->viewport());
    for (int i = 0; i < kHeld; ++i) large->Append(kLine);
    largePaints.UntilPainted();
    std::vector<double> atStart, atEnd;  // seconds per batch
    benchsupport::Alternation alternation;
    for (auto _ : state) {
        state.SetIterationTime(
            alternation.Run([&] { AppendBlocks(*small, smallPaints, kBatch); }, atStart,
                            [&] { AppendBlocks(*large, largePaints, kBatch); }, atEnd));
        small->Clear();
        DropLast(*large, kBatch);
        QApplication::processEvents();
        if (large->LineCount() != kHeld) state.SkipWithError("the large panel lost its lines");
    }
    const double start = Median(atStart) / kBatch, end = Median(atEnd) / kBatch;
    state.counters["s_per_line_0_10k"] = start;
    state.counters["s_per_line_90k_100k"] = end;
    state.counters["ratio"] = start > 0 ? end / start : 0;
}

// Memory per line: resident size and heap in use before and after 100,000 lines.
template <class Make>
void LineMemory(benchmark::State& state, Make make) {
    constexpr int kLines = 100000;
    double residentPerLine = 0, heapPerLine = 0;
    for (auto _ : state) {
        auto panel = make();
        PaintWatch paints(panel->viewport());
        // One block first, so that what either design sets up once per process (glyphs,
        // connections) is not counted per line.
        AppendBlocks(*panel, paints, kBlockLines);
        panel->clear();
        QApplication::processEvents();
        malloc_trim(0);
        const int64_t residentBefore = benchsupport::ResidentBytes();
        const size_t heapBefore = mallinfo2().uordblks;
        AppendBlocks(*panel, paints, kLines);
        QApplication::processEvents();
        residentPerLine = double(benchsupport::ResidentBytes() - residentBefore) / kLines;
        heapPerLine = double(mallinfo2().uordblks - heapBefore) / kLines;
        if (panel->document()->blockCount() != kLines) state.SkipWithError("lines were lost");
    }
    state.counters["rss_bytes_per_line"] = residentPerLine;
    state.counters["heap_bytes_per_line"] = heapPerLine;
}

void BM_MemoLineMemory(benchmark::State& state) {
    LineMemory(state, ShownMemo);
}
void BM_PlainTextLineMemory(benchmark::State& state) {
    LineMemory(state, ShownPeer);
}

}  // namespace

BENCHMARK(BM_MemoLineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextLineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogGrowth)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

CARDBENCH_BENCHMARK_MAIN();
