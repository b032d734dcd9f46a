// Where the session bus is looked for, and the address set when it cannot be found.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "vcl_session_bus.h"

namespace {

using vcl_detail::SessionBusPlaces;
using vcl_detail::SessionBusUnreachable;

struct BusFolders : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir dir(root.path());
        for (const char* name :
             {"runtime-empty", "runtime-bus", "bin-empty", "bin-launch", "bin-other"})
            ASSERT_TRUE(dir.mkpath(name));
        Touch("runtime-bus/bus");
        Touch("bin-launch/dbus-launch");
        Touch("bin-other/dbus-launch-not");
    }
    void Touch(const char* relative) {
        QFile file(Path(relative).c_str());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::string Path(const char* relative) const {
        return (root.path() + "/" + relative).toStdString();
    }
    QTemporaryDir root;
};

TEST_F(BusFolders, UnreachableOnlyWhenNoPlaceCanGiveABus) {
    const std::string emptyRuntime = Path("runtime-empty");
    const std::string busRuntime = Path("runtime-bus");
    const std::string noLaunchPath = Path("bin-empty") + ":" + Path("bin-other");
    const std::string launchPath = Path("bin-empty") + ":" + Path("bin-launch");
    const std::string launcher = Path("bin-launch/dbus-launch");
    const std::string noLauncher = Path("bin-empty/dbus-launch");
    struct Case {
        const char* what;
        const char* address;
        const char* runtimeDir;
        const char* path;
        const char* launcher;
        bool unreachable;
    };
    const Case cases[] = {
        {"nothing anywhere", nullptr, emptyRuntime.c_str(), noLaunchPath.c_str(),
         noLauncher.c_str(), true},
        {"no runtime folder either", nullptr, nullptr, noLaunchPath.c_str(), noLauncher.c_str(),
         true},
        {"an empty address is none", "", emptyRuntime.c_str(), noLaunchPath.c_str(),
         noLauncher.c_str(), true},
        {"an address", "unix:path=/nowhere", emptyRuntime.c_str(), noLaunchPath.c_str(),
         noLauncher.c_str(), false},
        {"a bus in the runtime folder", nullptr, busRuntime.c_str(), noLaunchPath.c_str(),
         noLauncher.c_str(), false},
        {"the launcher at its place", nullptr, emptyRuntime.c_str(), noLaunchPath.c_str(),
         launcher.c_str(), false},
        {"the launcher on the path", nullptr, emptyRuntime.c_str(), launchPath.c_str(),
         noLauncher.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SessionBusUnreachable({c.address, c.runtimeDir, c.path, c.launcher}),
                  c.unreachable);
    }
}

// An empty entry of the search path is the current folder.
TEST_F(BusFolders, EmptyPathEntryIsTheCurrentFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Path("bin-launch"));
    const std::string path = Path("bin-empty") + "::" + Path("bin-other");
    const std::string noLauncher = Path("bin-empty/dbus-launch");
    const bool unreachable =
        SessionBusUnreachable({nullptr, nullptr, path.c_str(), noLauncher.c_str()});
    std::filesystem::current_path(before);
    EXPECT_FALSE(unreachable);
}

// The environment's own address is kept; none is set where a bus can be found.
TEST_F(BusFolders, AddressSetOnlyWhereNoBusCanBeFound) {
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto address = saved("DBUS_SESSION_BUS_ADDRESS");
    const auto runtime = saved("XDG_RUNTIME_DIR");
    const auto path = saved("PATH");
    auto address_now = [] {
        const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return std::string(value != nullptr ? value : "(unset)");
    };

    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/somewhere", 1);
    setenv("XDG_RUNTIME_DIR", Path("runtime-empty").c_str(), 1);
    setenv("PATH", Path("bin-empty").c_str(), 1);
    vcl_detail::SkipUnreachableSessionBus();
    EXPECT_EQ(address_now(), "unix:path=/somewhere");

    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", Path("runtime-bus").c_str(), 1);
    vcl_detail::SkipUnreachableSessionBus();
    EXPECT_EQ(address_now(), "(unset)");

    setenv("XDG_RUNTIME_DIR", Path("runtime-empty").c_str(), 1);
    vcl_detail::SkipUnreachableSessionBus();
    // The launcher's own place is fixed; a machine that has it can reach a bus.
    const bool launcherInstalled = std::filesystem::exists("/usr/bin/dbus-launch");
    EXPECT_EQ(address_now(), launcherInstalled ? "(unset)" : "disabled:");

    auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    restore("DBUS_SESSION_BUS_ADDRESS", address);
    restore("XDG_RUNTIME_DIR", runtime);
    restore("PATH", path);
}

}  // namespace
