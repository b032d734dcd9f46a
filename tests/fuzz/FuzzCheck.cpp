#include <cstdio>
#include <cstdlib>

#include "FuzzInput.h"

namespace fuzz_detail {

void Fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace fuzz_detail
