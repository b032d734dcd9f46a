// The log panel: the cost of one appended line with few and with many lines already held, and
// the memory a line takes. Peer: a bare QPlainTextEdit, as a Qt program would log.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchSupport.h"

namespace {

constexpr int kBatch = 10000;
// A row of the hexadecimal dump every read and exchange writes.
const QString kLine = QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF ");

// The panel as the console shows it: on screen, fixed pitch, at the CPU card page's size.
std::unique_ptr<TMemo> ShownMemo() {
    auto memo = std::make_unique<TMemo>(nullptr, QStringLiteral("ScardRespon"));
    memo->SetFixedPitch();
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->resize(672, 200);
    memo->show();
    QApplication::processEvents();
    return memo;
}

std::unique_ptr<QPlainTextEdit> ShownPlainEdit() {
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setFont(QFont(QStringLiteral("Courier New"), 10));
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->resize(672, 200);
    edit->show();
    QApplication::processEvents();
    return edit;
}

void AppendTo(TMemo& memo, int lines) {
    for (int i = 0; i < lines; ++i) memo.Append(kLine);
}

void AppendTo(QPlainTextEdit& edit, int lines) {
    for (int i = 0; i < lines; ++i) edit.appendPlainText(kLine);
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Removes the last `lines` lines, so the panel is back where it was before a batch.
void DropLast(QPlainTextEdit& panel, int lines) {
    QTextCursor cursor(panel.document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor, lines);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Alternates a batch of kBatch lines into an empty panel and one into a panel holding 90,000
// lines, so the machine's load falls on both alike; the window's paints run between batches,
// as between the user's commands. Figures: median seconds per line of each, and their ratio.
template <class Make>
void AppendGrowth(benchmark::State& state, Make make) {
    constexpr int kHeld = 90000;
    auto small = make();
    auto large = make();
    AppendTo(*large, kHeld);
    QApplication::processEvents();
    std::vector<double> atStart, atEnd;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        AppendTo(*small, kBatch);
        auto t1 = std::chrono::steady_clock::now();
        AppendTo(*large, kBatch);
        auto t2 = std::chrono::steady_clock::now();
        atStart.push_back(Seconds(t1 - t0) / kBatch);
        atEnd.push_back(Seconds(t2 - t1) / kBatch);
        state.SetIterationTime(Seconds(t2 - t0));
        QApplication::processEvents();
        small->clear();
        DropLast(*large, kBatch);
        QApplication::processEvents();
    }
    const double start = Median(atStart), end = Median(atEnd);
    state.counters["s_per_line_0_10k"] = start;
    state.counters["s_per_line_90k_100k"] = end;
    state.counters["ratio"] = start > 0 ? end / start : 0;
    state.SetItemsProcessed(state.iterations() * 2 * kBatch);
}

void BM_MemoAppend(benchmark::State& state) {
    AppendGrowth(state, ShownMemo);
}
void BM_PlainTextAppend(benchmark::State& state) {
    AppendGrowth(state, ShownPlainEdit);
}

// Memory per line: resident size and heap in use before and after 100,000 lines.
template <class Make>
void LineMemory(benchmark::State& state, Make make) {
    constexpr int kLines = 100000;
    double residentPerLine = 0, heapPerLine = 0;
    for (auto _ : state) {
        auto panel = make();
        malloc_trim(0);
        const int64_t residentBefore = benchsupport::ResidentBytes();
        const size_t heapBefore = mallinfo2().uordblks;
        AppendTo(*panel, kLines);
        QApplication::processEvents();
        residentPerLine = double(benchsupport::ResidentBytes() - residentBefore) / kLines;
        heapPerLine = double(mallinfo2().uordblks - heapBefore) / kLines;
    }
    state.counters["rss_bytes_per_line"] = residentPerLine;
    state.counters["heap_bytes_per_line"] = heapPerLine;
}

void BM_MemoLineMemory(benchmark::State& state) {
    LineMemory(state, ShownMemo);
}
void BM_PlainTextLineMemory(benchmark::State& state) {
    LineMemory(state, ShownPlainEdit);
}

}  // namespace

// Memory first, while the heap has not yet been grown by the other runs.
BENCHMARK(BM_MemoLineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextLineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoAppend)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextAppend)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

CARDBENCH_BENCHMARK_MAIN();
