// The library's tests share one process, so one SAMReader: every test starts from four
// disconnected slots and a fresh script, and checks that nothing reached stdout.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LifelongDriver.h"
#include "ScriptedSlotDriver.h"
#include "Stdout.h"
#include "qvsamapi.h"

namespace samtest {

constexpr uint32_t SENTINEL = 0xA5A5A5A5u;
constexpr uint8_t SENTINEL_BYTE = 0xEE;

inline std::string SlotName(int slot) {
    return std::string("ZORVANE QV480ZN-") + static_cast<char>('0' + slot);
}

class SamLibrary : public ::testing::Test {
  protected:
    static ScriptedSlotDriver& Driver() {
        return testsupport::LifelongDriver<ScriptedSlotDriver>("\\\\.\\QVSAM");
    }

    void SetUp() override {
        ScriptedSlotDriver& driver = Driver();
        // A disconnect that leaves the card sends nothing and frees any handle still held.
        for (uint32_t slot = 0; slot < 4; ++slot) ZorDisconnectToSAM(SAMHANDLE_TAG | slot, 0);
        driver.Reset();
        driver.protocol = 1;
        driver.state = 6;
        driver.atr = {0x3B, 0x02, 0x14, 0x50};
        driver.response = {0x90, 0x00};
        capture_ = std::make_unique<testsupport::StdoutCapture>();
        ASSERT_TRUE(capture_->Ok());
    }

    void TearDown() override {
        const std::string written = capture_->Stop();
        EXPECT_EQ(written, "") << "the library wrote to stdout";
    }

    // Connects the slot with both protocols offered and forgets the requests it took.
    SAMHANDLE Connect(int slot) {
        SAMHANDLE handle = 0;
        uint32_t protocol = 0;
        EXPECT_EQ(ZorConnectToSAM(SlotName(slot).c_str(), 1, 3, &handle, &protocol),
                  SCARD_S_SUCCESS);
        Driver().TakeSent();
        return handle;
    }

    static bool HandleValid(SAMHANDLE handle) {
        ZOR_IO_REQUEST header{1, 8};
        uint8_t command[1] = {0};
        uint8_t reply[16];
        uint32_t length = sizeof reply;
        const uint32_t status =
            ZorTransmitToSAM(handle, &header, command, 1, nullptr, reply, &length);
        Driver().TakeSent();
        return status != SCARD_E_INVALID_HANDLE;
    }

    std::unique_ptr<testsupport::StdoutCapture> capture_;
};

}  // namespace samtest
