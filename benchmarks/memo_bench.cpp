// The log panel: the cost of one appended line with few and with many lines already held, and
// the memory a line takes. Peer: a bare QPlainTextEdit, as a Qt program would log.
#include <QApplication>
#include <QPlainTextEdit>
#include <malloc.h>

#include <memory>

#include "BenchSupport.h"

namespace {

constexpr int kBatch = 10000;
// A row of the hexadecimal dump every read and exchange writes.
const QString kLine = QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF ");

// The panel as the console shows it: on screen, fixed pitch, at the CPU card page's size.
std::unique_ptr<TMemo> ShownMemo()
{
    auto memo = std::make_unique<TMemo>(nullptr, QStringLiteral("ScardRespon"));
    memo->SetFixedPitch();
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->resize(672, 200);
    memo->show();
    QApplication::processEvents();
    return memo;
}

std::unique_ptr<QPlainTextEdit> ShownPlainEdit()
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setFont(QFont(QStringLiteral("Courier New"), 10));
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->resize(672, 200);
    edit->show();
    QApplication::processEvents();
    return edit;
}

void AppendTo(TMemo& memo, int lines)
{
    for (int i = 0; i < lines; ++i)
        memo.Append(kLine);
}

void AppendTo(QPlainTextEdit& edit, int lines)
{
    for (int i = 0; i < lines; ++i)
        edit.appendPlainText(kLine);
}

// Each iteration: a fresh panel holding `held` lines (not timed), then kBatch lines timed. The
// window's own paints run between batches, as they do between the user's commands.
template <class Panel, class Make>
void AppendBatch(benchmark::State& state, Make make)
{
    const int held = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = make();
        AppendTo(*panel, held);
        QApplication::processEvents();
        state.ResumeTiming();
        AppendTo(*panel, kBatch);
        state.PauseTiming();
        QApplication::processEvents();
        panel.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MemoAppend(benchmark::State& state) { AppendBatch<TMemo>(state, ShownMemo); }
void BM_PlainTextAppend(benchmark::State& state)
{
    AppendBatch<QPlainTextEdit>(state, ShownPlainEdit);
}

// Memory per line: resident size and heap in use before and after 100,000 lines.
template <class Make>
void LineMemory(benchmark::State& state, Make make)
{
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

void BM_MemoLineMemory(benchmark::State& state) { LineMemory(state, ShownMemo); }
void BM_PlainTextLineMemory(benchmark::State& state) { LineMemory(state, ShownPlainEdit); }

}  // namespace

// Memory first, while the heap has not yet been grown by the other runs.
BENCHMARK(BM_MemoLineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextLineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoAppend)->Arg(0)->Arg(90000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextAppend)->Arg(0)->Arg(90000)->Iterations(5)->Unit(benchmark::kMillisecond);

CARDBENCH_BENCHMARK_MAIN();
