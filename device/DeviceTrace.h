// The one writer of trace lines: "[" + function + "]" + text and a newline, written to file
// descriptor 1 at once (no stdio buffer of its own), so the lines come out whole and in their
// order; the host's own stdio output that is still buffered is flushed first, so that the two
// stay in the order they were written.
//
// A host without a usable standard output (closed, or a pipe whose reader has gone) loses the
// line and nothing else: the write never raises SIGPIPE in the host, and the host's signal
// dispositions, mask and pending signals are as they were. errno is kept too.
#pragma once

void DeviceTrace(const char* function, const char* text);
