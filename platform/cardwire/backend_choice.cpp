#include <string_view>

#include "Backend.h"

namespace cardwire {
namespace {

// Every call fails as it does when no smart card service runs.
class NoServiceBackend final : public Backend {
  protected:
    uint32_t Unsupported(CWHANDLE) override { return CW_E_NO_SERVICE; }
};

}  // namespace

std::unique_ptr<Backend> MakeBackendFor(const char* name) {
    const std::string_view value = name == nullptr ? std::string_view() : name;
    if (value.empty() || value == "bench") return MakeBenchBackend();
    if (value == "pcsc") return MakePcscBackend();
    return std::make_unique<NoServiceBackend>();
}

}  // namespace cardwire
