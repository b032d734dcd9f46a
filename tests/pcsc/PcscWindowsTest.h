// The console's windows on libcardwire's pcsc backend, with slot 1 empty at the start.
#pragma once

#include "ConsoleHarness.h"
#include "PcscTestSupport.h"

class PcscWindowsTest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        PCSC_REQUIRE_VPCD(context_);
        CW_READERSTATE record{};
        ASSERT_TRUE(
            pcsctest::WaitForState(context_->handle, pcsctest::kReader1, pcsctest::Empty, &record))
            << pcsctest::kReader1 << " is not empty at the start";
    }

    std::unique_ptr<pcsctest::Context> context_;
};
