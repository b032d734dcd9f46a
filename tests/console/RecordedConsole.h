// The console's windows over the recording double of the card library.
#pragma once

#include "CardwireRecorder.h"
#include "ConsoleHarness.h"

// The windows against the recording card library.
class ConsoleTest : public WindowsTest {
  protected:
    void SetUp() override {
        cwrec::Reset();
        WindowsTest::SetUp();
    }

    void TearDown() override {
        WindowsTest::TearDown();
        cwrec::Reset();
    }

    // One reader, started, with the start-up lines and calls cleared.
    void StartWithOneReader(const std::string& name = "ZORVANE QV480ZN 0") {
        cwrec::SetReaders({name});
        Start();
        Log()->Clear();
        cwrec::ClearCalls();
        boxes.Clear();
    }

    // A tick that finds the card and connects it with `protocol`.
    void ConnectByTick(uint32_t protocol = CW_PROTOCOL_T1) {
        cwrec::script().activeProtocol = protocol;
        cwrec::SetCardIn(true);
        MainForm->ConnectTimerTimer();
        ASSERT_EQ(MainForm->CardConnected, 1);
    }
};
