#include <cstdlib>
#include <string>
#include <system_error>
#include <filesystem>

#include "vcl_session_bus.h"

namespace vcl_detail {

namespace {

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

bool SessionBusUnreachable(const SessionBusPlaces& places) {
    if (places.address != nullptr && *places.address != '\0') return false;
    if (places.runtimeDir != nullptr && *places.runtimeDir != '\0' &&
        Exists(std::string(places.runtimeDir) + "/bus"))
        return false;
    if (places.launcher != nullptr && Exists(places.launcher)) return false;
    // The launcher's name on the search path, as execvp looks for it (its default path when
    // there is none; an empty entry is the current folder).
    const std::string path = places.path != nullptr ? places.path : "/bin:/usr/bin";
    size_t start = 0;
    while (true) {
        const size_t end = path.find(':', start);
        const std::string folder = path.substr(start, end == std::string::npos ? end : end - start);
        if (Exists((folder.empty() ? std::string(".") : folder) + "/dbus-launch")) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

void SkipUnreachableSessionBus() {
    const SessionBusPlaces places{std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                  std::getenv("XDG_RUNTIME_DIR"), std::getenv("PATH"),
                                  "/usr/bin/dbus-launch"};
    // An address of no transport: libdbus fails the connection at once.
    if (SessionBusUnreachable(places)) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace vcl_detail
