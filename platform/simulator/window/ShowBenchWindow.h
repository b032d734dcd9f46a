// Showing the "Virtual Bench" window beside the program when the card library runs on the bench:
// the bench backend calls cardwire_bench_started(), which this library defines.
#pragma once

class QWidget;

namespace sim {

class BenchWindow;

// Once, on the GUI thread: creates the window and shows it to the right of the program's main
// window. Nothing without a QApplication, or while CARDBENCH_BENCH_WINDOW is "0". True when the
// window is (or was already) on its way.
bool ShowBenchWindowLater();
// Moves window to the right of the program's main window (the largest other visible top-level
// window); false when there is none yet.
bool PlaceBenchWindow(QWidget* window);
// The window shown that way, else null.
BenchWindow* ShownBenchWindow();

}  // namespace sim

// Called by the card library's bench backend as it serves the program; any thread.
extern "C" void cardwire_bench_started(void);
