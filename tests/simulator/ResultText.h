// The card models' answers by name in test failures.
#pragma once

#include <ostream>

#include "Result.h"

namespace sim {

inline void PrintTo(Result result, std::ostream* out) {
    constexpr const char* kNames[] = {"Ok",        "BadArgument", "Refused", "NotOnThisChip",
                                      "Protected", "WrongCode",   "Blocked"};
    *out << kNames[static_cast<int>(result)];
}

}  // namespace sim
