#include "backend_choice.h"

#include <string_view>

namespace cardwire {

std::unique_ptr<Backend> MakeBackendFor(const char* name) {
    const std::string_view value = name == nullptr ? std::string_view() : name;
    if (value.empty() || value == "bench") return MakeBenchBackend();
    if (value == "pcsc") return MakePcscBackend();
    return MakeNoServiceBackend();
}

}  // namespace cardwire
