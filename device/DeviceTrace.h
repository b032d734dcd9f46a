// The one writer of trace lines: "[" + function + "]" + text, a newline, flushed at once so the
// lines interleave in order with whatever else the host writes.
#pragma once

void DeviceTrace(const char* function, const char* text);
