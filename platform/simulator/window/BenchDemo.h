// A short scripted road on the bench window (CARDBENCH_BENCH_DEMO=1), for screenshots: it clicks
// through the windows as a user would, by the controls' names.
#pragma once

namespace sim {

class BenchWindow;

void StartBenchDemo(BenchWindow* window);

}  // namespace sim
