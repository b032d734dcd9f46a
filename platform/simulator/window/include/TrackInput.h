// A stripe track as the user types it: text (one byte per character) or hexadecimal digits.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "BenchWindowApi.h"

namespace sim {

struct TrackInput {
    std::vector<uint8_t> bytes;
    QString error;  // empty when the text is a valid track
    bool Ok() const { return error.isEmpty(); }
};

// track: 1 to 3, named in the error. Hexadecimal input may hold blanks between digits.
BENCH_WINDOW_API TrackInput ParseTrack(int track, const QString& text, bool hex);

}  // namespace sim
