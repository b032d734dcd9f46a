#include "bench_window_loader.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cardwire {
namespace {

// QCoreApplication::instance() is inline and reads this static member, so Qt 6 keeps it in its
// ABI. Found only where Qt is loaded already; non-null once an application object exists.
constexpr const char* kQtApplication = "_ZN16QCoreApplication4selfE";
constexpr const char* kEntry = "cardbench_show_bench_window";

bool ApplicationExists() {
    auto* self = static_cast<void* const*>(dlsym(RTLD_DEFAULT, kQtApplication));
    return self != nullptr && *self != nullptr;
}

// The window library's entry, from the folder this library was loaded from; null (said once on
// standard error) when it cannot be loaded.
using Entry = int (*)();
Entry LoadEntry() {
    Dl_info self{};
    std::string path = CARDWIRE_BENCH_WINDOW_LIBRARY;
    if (dladdr(reinterpret_cast<void*>(&LoadEntry), &self) != 0 && self.dli_fname != nullptr) {
        const std::string here = self.dli_fname;
        const size_t slash = here.rfind('/');
        if (slash != std::string::npos) path = here.substr(0, slash + 1) + path;
    }
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = library != nullptr ? reinterpret_cast<Entry>(dlsym(library, kEntry)) : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "cardwire: no \"Virtual Bench\" window: %s\n", dlerror());
    }
    return entry;
}

// As the window library reads it; asked here too, so that a program run without the window
// does not load the library (half a millisecond of its start-up).
bool WindowWanted() {
    const char* wanted = std::getenv("CARDBENCH_BENCH_WINDOW");
    return wanted == nullptr || std::strcmp(wanted, "0") != 0;
}

}  // namespace

void BringUpBenchWindow() {
    static std::atomic<bool> shown{false};
    if (shown.load() || !WindowWanted() || !ApplicationExists()) return;
    static const Entry entry = LoadEntry();
    if (entry != nullptr && entry() != 0) shown.store(true);
}

}  // namespace cardwire
