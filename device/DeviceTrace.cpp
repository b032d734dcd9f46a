#include "DeviceTrace.h"

#include <cstdio>

void DeviceTrace(const char* function, const char* text) {
    // A host without standard output loses the line; nothing to report.
    std::printf("[%s]%s\n", function, text);
    std::fflush(stdout);
}
