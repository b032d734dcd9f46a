// What the simulator library exports: the bench, the card models and the two drivers, which the
// card library's bench backend, the bench window and the tests use. Its parts (cards, msr, sam,
// bench) are built with SIMULATOR_BUILD.
#pragma once

#if defined(SIMULATOR_BUILD)
#define SIMULATOR_API __attribute__((visibility("default")))
#else
#define SIMULATOR_API
#endif
