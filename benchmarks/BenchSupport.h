// What the benchmarks share: one application object for the process, the console's windows
// built as the program builds them, painting as the user waits for it, and the process's
// resident size.
#pragma once

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QPointer>
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "StartUp.h"
#include "About.h"
#include "CardStatusForm.h"
#include "DataForm.h"
#include "RecordingPresenter.h"
#include "SelectForm.h"
#include "ZeroAlloc.h"
#include "ZorForm.h"
#include "vcl.h"

namespace benchsupport {

// Resident set size in bytes, from /proc/self/statm.
inline int64_t ResidentBytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return int64_t{resident} * 4096;
}

inline double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A design and its peer timed side by side: each call runs both once, in an order that flips
// at every call so that neither always comes first (and the machine's load falls on both
// alike), and adds each one's seconds to its own list. Returns the seconds of both.
class Alternation {
  public:
    template <class A, class B>
    double Run(A&& a, std::vector<double>& aSeconds, B&& b, std::vector<double>& bSeconds) {
        double total = 0;
        if (aFirst_) {
            total += Timed(a, aSeconds);
            total += Timed(b, bSeconds);
        } else {
            total += Timed(b, bSeconds);
            total += Timed(a, aSeconds);
        }
        aFirst_ = !aFirst_;
        return total;
    }

  private:
    template <class F>
    static double Timed(F& work, std::vector<double>& seconds) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        seconds.push_back(Seconds(std::chrono::steady_clock::now() - t0));
        return seconds.back();
    }

    bool aFirst_ = true;
};

// Counts the paints of a widget, so that a figure can run until what changed is on the screen.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintWatch() override {
        if (widget_) widget_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_;
        return false;
    }
    // Runs the event loop until the widget has painted since the call (at most 100 passes).
    void UntilPainted() {
        const int before = paints_;
        for (int pass = 0; pass < 100 && paints_ == before; ++pass) QApplication::processEvents();
    }

  private:
    QPointer<QWidget> widget_;
    int paints_ = 0;
};

// A log panel's peer: a plain QPlainTextEdit of the same size, font and colours, shown as a
// window of its own.
inline std::unique_ptr<QPlainTextEdit> PeerOf(const QPlainTextEdit& panel) {
    auto peer = std::make_unique<QPlainTextEdit>();
    peer->setFont(panel.font());
    peer->setPalette(panel.palette());
    peer->setVerticalScrollBarPolicy(panel.verticalScrollBarPolicy());
    peer->setHorizontalScrollBarPolicy(panel.horizontalScrollBarPolicy());
    peer->setLineWrapMode(panel.lineWrapMode());
    peer->resize(panel.size());
    peer->show();
    QApplication::processEvents();
    return peer;
}

// The five windows, over whatever card library the benchmark links; message boxes recorded.
class Console {
  public:
    Console() {
        previous_ = SetMessagePresenter(&boxes);
        CreateWindows([](auto*& form) { ConstructForm(form); });
    }
    ~Console() {
        DestroyWindows();
        SetMessagePresenter(previous_);
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The Select Reader dialog's OK on the first reader: tracking starts.
    void SelectFirstReader() { SelectDlg->OKButton->click(); }

    RecordingPresenter boxes;

  private:
    MessagePresenter* previous_ = nullptr;
};

}  // namespace benchsupport

// The benchmarks' entry: the application object first, then Google Benchmark.
#define CARDBENCH_BENCHMARK_MAIN()                                          \
    int main(int argc, char** argv) {                                       \
        int qtArgc = 1;                                                     \
        TApplication application(qtArgc, argv);                             \
        ::benchmark::Initialize(&argc, argv);                               \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        ::benchmark::RunSpecifiedBenchmarks();                              \
        ::benchmark::Shutdown();                                            \
        return 0;                                                           \
    }
