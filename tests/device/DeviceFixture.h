// Shared by the trace and the quiet build's tests: a channel on a scripted driver, stdout
// capture, and the expected trace text (none in the quiet build).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "CDevice.h"
#include "ScriptedDriver.h"
#include "Stdout.h"
#include "win32driver.h"

namespace devicetest {

inline constexpr const char* kPath = "\\\\.\\TESTDEV";
inline constexpr DWORD kCode = 0x00312714;

// The lines the trace build writes; the quiet build writes nothing at all.
inline std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
#ifdef CDEVICE_TRACE
    for (const char* line : lines) text += std::string(line) + "\n";
#else
    (void)lines;
#endif
    return text;
}

using testsupport::Captured;
using testsupport::Quietly;

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver.Register();
        baselineEvents = win32::OpenEventCount();
    }
    void TearDown() override {
        for (std::thread& t : helpers) t.join();
    }

    void OpenChannel() { ASSERT_EQ(device.Open(kPath), DEVICE_SUCCESS); }

    void SetRequest(std::initializer_list<uint8_t> bytes) {
        DWORD i = 0;
        for (uint8_t b : bytes) device.InBuffer[i++] = b;
        device.InLength = i;
    }

    // Completes (or fails) the request from another thread, as a driver's interrupt would.
    void CompleteLater(std::vector<uint8_t> reply) {
        driver.SetHandler([this, reply](const win32::Request& request) {
            helpers.emplace_back([this, id = request.id, reply] { driver.Complete(id, reply); });
            return win32::Reply::Pending();
        });
    }
    void FailLater(DWORD error) {
        driver.SetHandler([this, error](const win32::Request& request) {
            helpers.emplace_back([this, id = request.id, error] { driver.Fail(id, error); });
            return win32::Reply::Pending();
        });
    }

    size_t ExtraEvents() const { return win32::OpenEventCount() - baselineEvents; }

    win32test::ScriptedDriver driver{kPath};
    size_t baselineEvents = 0;
    std::vector<std::thread> helpers;
    CDevice device;  // after the driver: closed before it unregisters
};

inline std::string Ptr(const void* p) {
    return win32::FormatPointer(p);
}

}  // namespace devicetest
