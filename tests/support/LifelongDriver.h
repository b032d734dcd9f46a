// A driver made and registered on first use and never destroyed: the libraries keep their
// channels open until they unload, and close them from their own static destructors, after the
// test program's statics are gone. One of each driver type in a process.
#pragma once

#include "win32driver.h"

namespace testsupport {

// Registered under `path` (the first call's) with the device I/O layer.
template <typename Driver>
Driver& LifelongDriver(const char* path) {
    static Driver* const driver = [path] {
        auto* made = new Driver;
        win32::RegisterDriver(path, made);
        return made;
    }();
    return *driver;
}

// A simulated driver, which registers itself under its own path.
template <typename Driver>
requires requires(Driver& d) {
    d.Register();
}
Driver& LifelongDriver() {
    static Driver* const driver = [] {
        auto* made = new Driver;
        made->Register();
        return made;
    }();
    return *driver;
}

}  // namespace testsupport
