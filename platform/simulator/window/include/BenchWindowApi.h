// What the bench window library exports: its C entry for the card library, and the window's
// classes for the tests that drive it.
#pragma once

#if defined(BENCH_WINDOW_BUILD)
#define BENCH_WINDOW_API __attribute__((visibility("default")))
#else
#define BENCH_WINDOW_API
#endif
