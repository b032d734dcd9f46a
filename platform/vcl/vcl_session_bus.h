// The session bus, when the environment has none that libdbus could find.
#pragma once

namespace vcl_detail {

// Where libdbus looks for the session bus when it is not named in DBUS_SESSION_BUS_ADDRESS:
// the bus socket in XDG_RUNTIME_DIR, then an "autolaunch" that runs dbus-launch (first
// `launcher`, then by name on PATH) to find or start one.
struct SessionBusPlaces {
    const char* address;     // DBUS_SESSION_BUS_ADDRESS, or null
    const char* runtimeDir;  // XDG_RUNTIME_DIR, or null
    const char* path;        // PATH, or null
    const char* launcher;
};
// True when none of those places can give a bus: the search is bound to fail.
bool SessionBusUnreachable(const SessionBusPlaces& places);
// Qt's accessibility bridge asks for the session bus at the first caption a control is
// given; where the search is bound to fail, it now fails at once, without forking a
// dbus-launch that is not there and waiting for it. Call it before any thread starts: it may
// set DBUS_SESSION_BUS_ADDRESS.
void SkipUnreachableSessionBus();

}  // namespace vcl_detail
