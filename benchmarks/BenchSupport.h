// What the benchmarks share: one application object for the process, the console's windows
// built as the program builds them, and the process's resident size.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <new>

#include "StartUp.h"
#include "About.h"
#include "CardStatusForm.h"
#include "DataForm.h"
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
