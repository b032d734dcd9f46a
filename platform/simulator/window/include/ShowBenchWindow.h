// Showing the "Virtual Bench" window beside the program when the card library runs on the bench:
// the bench backend loads this library once the program has an application object, and calls
// cardbench_show_bench_window().
#pragma once

#include "BenchWindowApi.h"

class QWidget;

namespace sim {

class BenchWindow;

// Once, on the GUI thread: creates the window and shows it beside the program's windows (see
// PlaceBenchWindow). Nothing without a QApplication, or while CARDBENCH_BENCH_WINDOW is "0".
// True when the window is (or was already) on its way.
BENCH_WINDOW_API bool ShowBenchWindowLater();
// Places window beside the program's windows (every other visible top-level window) without
// covering any of them: to their right when the screen has room there, else to their left;
// else the program's windows move left together as far as needed and the screen allows, and
// window narrows down to its minimum width if that is still not enough. On a screen too narrow
// even for that, the program's windows stay uncovered and window runs past the right edge of
// the screen. False when the program shows no window yet.
BENCH_WINDOW_API bool PlaceBenchWindow(QWidget* window);
// The window shown that way, else null.
BENCH_WINDOW_API BenchWindow* ShownBenchWindow();

}  // namespace sim

// ShowBenchWindowLater() for the card library's bench backend, which finds it by name; any thread.
// Non-zero when the window is (or was already) on its way.
extern "C" BENCH_WINDOW_API int cardbench_show_bench_window(void);
