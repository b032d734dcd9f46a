// The memory-card pages over the recording card library, with a memory card connected.
#pragma once

#include "MemoryTestSupport.h"
#include "RecordedConsole.h"

class MemoryTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        StartWithOneReader();
        ConnectByTick(CW_PROTOCOL_MEMORY);
        Log()->Clear();
        cwrec::ClearCalls();
        boxes.Clear();
    }

    static TMemDataDlg* Dlg() { return MemDataDlg; }

    static void Open(const char* button) { OpenMemoryDialog(button); }
    static void Run(const char* button, const Input& in) { RunAsUser(button, in); }

    static cwrec::Call OnlyCall(cwrec::Ord ordinal) {
        const auto calls = cwrec::Calls();
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(cwrec::Ordinals(), std::vector<cwrec::Ord>{ordinal});
        return calls.empty() ? cwrec::Call{} : calls.back();
    }
};
