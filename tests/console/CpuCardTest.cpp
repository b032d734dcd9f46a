// The "CPU card" page's own cases: its font and hint, the preset, the command buffer's limits,
// Busy, its keys, typing before any connect, and a send without a card or a reader. What it
// shares with the SAM page is in ApduPagesTest.cpp.
#include <QApplication>
#include <QTest>

#include "ApduPageFixture.h"

namespace {

using namespace apdutest;
using cwrec::Ord;
using cwrec::script;

class CpuCardTest : public ApduPageTest {
  protected:
    CpuCardTest() : ApduPageTest(CpuCardPage) {}

    // The command of the last transmit.
    std::vector<uint8_t> Sent() const {
        const auto calls = cwrec::CallsOf(Ord::Transmit);
        return calls.empty() ? std::vector<uint8_t>{} : calls.back().data;
    }
};

TEST_F(CpuCardTest, FieldsAreInTheTypewriterFontAndSendHasItsHint) {
    for (size_t i = 0; i < FieldCount; ++i) {
        SCOPED_TRACE(page.fields[i].name);
        EXPECT_EQ(FieldAt(i)->font().styleHint(), QFont::TypeWriter);
    }
    EXPECT_EQ(MainForm->SCardSend->toolTip(), "Send APDU command to Card");
}

TEST_F(CpuCardTest, PresetThenSendGivesTheFiveByteCommand) {
    ConnectByTick(CW_PROTOCOL_T1);
    Log()->Clear();
    MainForm->DATA->SetText("1122");
    MainForm->Le->SetText("33");
    MainForm->LblReaderNameClick();
    EXPECT_EQ(MainForm->CLA->Text(), "00");
    EXPECT_EQ(MainForm->INS->Text(), "86");
    EXPECT_EQ(MainForm->Lc->Text(), "08");
    EXPECT_EQ(MainForm->DATA->Text(), "");
    EXPECT_EQ(MainForm->Le->Text(), "");
    script().response = {1, 2, 3, 4, 5, 6, 7, 8, 0x90, 0x00};
    MainForm->SCardSend->click();

    ASSERT_EQ(cwrec::CallsOf(Ord::Transmit).size(), 1u);
    const auto call = cwrec::CallsOf(Ord::Transmit)[0];
    EXPECT_EQ(call.data, (std::vector<uint8_t>{0x00, 0x86, 0x00, 0x00, 0x08}));
    EXPECT_EQ(call.args[0], script().cardHandle);
    EXPECT_EQ(call.args[1], uint64_t(uintptr_t(&MainForm->IoRequests[0])));
    EXPECT_EQ(call.args[3], 5u);
    EXPECT_EQ(call.args[4], call.args[1]);
    EXPECT_EQ(call.sendPci.dwProtocol, CW_PROTOCOL_T1);
    EXPECT_EQ(call.sendPci.cbPciLength, 8u);
    EXPECT_EQ(call.lengthIn, 1024u);
    EXPECT_EQ(Lines(), (QStringList{"Send Data (0x0005 bytes) : ", "00 86 00 00 08 ",
                                    "Send Data Success", "Receive Data : (0x000A bytes) : ",
                                    "01 02 03 04 05 06 07 08 90 00 ", Blanks12}));
}

TEST_F(CpuCardTest, CommandLongerThanTheBufferIsRefused) {
    // 4 header bytes and 1020 data bytes fill the 1024 exactly.
    SetFields({"00", "D6", "00", "00", "", QString(2040, QLatin1Char('A'))});
    EXPECT_TRUE(MainForm->SendApdu());
    EXPECT_EQ(Sent().size(), 1024u);
    EXPECT_EQ(Lines()[0], "Send Data (0x0400 bytes) : ");

    for (const QStringList& fields :
         {QStringList{"00", "D6", "00", "00", "", QString(2042, QLatin1Char('A'))},
          QStringList{"00", "D6", "00", "00", "01", QString(2040, QLatin1Char('A'))},
          QStringList{"00", "D6", "00", "00", "", QString(2040, QLatin1Char('A')), "00"},
          QStringList{"00", "D6", "00", "00", "", QString(100000, QLatin1Char('B'))}}) {
        SCOPED_TRACE(fields[4].size() + fields[5].size());
        Log()->Clear();
        boxes.Clear();
        cwrec::ClearCalls();
        SetFields(fields);
        EXPECT_FALSE(MainForm->SendApdu());
        EXPECT_EQ(boxes.Texts(), QStringList{"Command Too Long!"});
        EXPECT_TRUE(Lines().isEmpty());
        EXPECT_TRUE(cwrec::CallsOf(Ord::Transmit).empty());
    }
}

TEST_F(CpuCardTest, ResponseLengthIsNeverTakenPastTheBuffer) {
    script().response = std::vector<uint8_t>(1024, 0x5A);
    script().deliveredLength[Ord::Transmit] = 5000;
    SetFields({"00", "B0", "00", "00"});
    EXPECT_TRUE(MainForm->SendApdu());
    const QStringList lines = Lines();
    EXPECT_EQ(lines[3], "Receive Data : (0x0400 bytes) : ");
    ASSERT_EQ(lines.size(), 4 + 64 + 2);
    EXPECT_EQ(lines[4 + 63], QString("5A ").repeated(16));
    EXPECT_EQ(lines[4 + 64], "");
}

// The page stays busy while the failure box is up: Send does nothing meanwhile.
TEST_F(CpuCardTest, SendIsIgnoredWhileTheFailureBoxIsUp) {
    bool checked = false;
    boxes.WhileOpen = [&](const QString&) {
        MainForm->SCardSendClick();
        EXPECT_EQ(cwrec::CallsOf(Ord::Transmit).size(), 1u);
        checked = true;
    };
    FailNextTransmit();
    SetFields({"00", "A4", "04", "00"});
    EXPECT_FALSE(MainForm->SendApdu());
    EXPECT_TRUE(checked);
}

TEST_F(CpuCardTest, SendIsIgnoredWhileBusy) {
    SetFields({"00", "A4", "04", "00"});
    MainForm->Busy = 1;
    MainForm->SCardSend->click();
    EXPECT_TRUE(cwrec::CallsOf(Ord::Transmit).empty());
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
    MainForm->Busy = 0;
    MainForm->SCardSend->click();
    EXPECT_EQ(cwrec::CallsOf(Ord::Transmit).size(), 1u);
}

// Enter on the focused Send sends; in a field it presses the window's default button,
// Connect, and Escape its cancel button, Disconnect.
TEST_F(CpuCardTest, EnterGoesToTheFocusedButtonElseToTheDefault) {
    ShowPage();
    SetFields({"00", "84", "00", "00", "08"});
    MainForm->SCardSend->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(Sent(), (std::vector<uint8_t>{0x00, 0x84, 0x00, 0x00, 0x08}));
    EXPECT_TRUE(cwrec::CallsOf(Ord::Connect).empty());
    EXPECT_EQ(MainForm->CardConnected, 0);

    cwrec::SetCardIn(true);
    cwrec::ClearCalls();
    MainForm->DATA->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(cwrec::CallsOf(Ord::Connect).size(), 1u);
    EXPECT_TRUE(cwrec::CallsOf(Ord::Transmit).empty());
    EXPECT_EQ(MainForm->CardConnected, 1);
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(cwrec::CallsOf(Ord::Disconnect).size(), 1u);
    EXPECT_EQ(MainForm->CardConnected, 0);
}

// Tab through the end of the page: Le, Send, the log panel, Clear; Shift+Tab back.
TEST_F(CpuCardTest, TabRunsFromLeToClearAndBack) {
    ShowPage();
    QWidget* const order[] = {MainForm->Le, MainForm->SCardSend, MainForm->ScardRespon,
                              MainForm->ScardClear};
    MainForm->Le->setFocus(Qt::TabFocusReason);
    for (size_t i = 1; i < std::size(order); ++i) {
        PressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
    for (size_t i = std::size(order) - 1; i > 0; --i) {
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i - 1]) << i;
    }
    EXPECT_TRUE(Lines().isEmpty());  // no tab typed into the log
}

// Before any connect Lc takes six characters and moves on at the sixth, as under T=1.
TEST_F(CpuCardTest, LcMovesOnAtTheSixthCharacterBeforeAnyConnect) {
    ShowPage();
    MainForm->Lc->setFocus();
    QTest::keyClicks(MainForm->Lc, "00000");
    EXPECT_TRUE(MainForm->Lc->hasFocus());
    QTest::keyClicks(MainForm->Lc, "2");
    EXPECT_TRUE(MainForm->DATA->hasFocus());
}

TEST_F(CpuCardTest, SettingTwoCharactersAtOnceMovesNothing) {
    ShowPage();
    MainForm->Le->setFocus();
    MainForm->LblReaderName->OnClick();
    EXPECT_TRUE(MainForm->Le->hasFocus());
    EXPECT_EQ(MainForm->CLA->Tag, 2);
    EXPECT_EQ(MainForm->Lc->Tag, 2);
    EXPECT_EQ(MainForm->DATA->Tag, 0);
}

// Send checks for no card and no reader: the transmit runs with the selected entry's handle
// (0 before any connect) and the library's code is reported.
TEST_F(CpuCardTest, SendWithoutACardOrAReaderReportsTheLibrarysCode) {
    for (bool readerListed : {true, false}) {
        SCOPED_TRACE(readerListed ? "no card connected" : "no reader listed");
        if (!readerListed) {
            TearDown();
            ConsoleTest::SetUp();
            Start();
        }
        Log()->Clear();
        boxes.Clear();
        cwrec::ClearCalls();
        cwrec::FailNext(Ord::Transmit, CW_E_INVALID_HANDLE);
        SetFields({"00", "A4", "04", "00"});
        EXPECT_FALSE(MainForm->SendApdu());
        ASSERT_EQ(cwrec::CallsOf(Ord::Transmit).size(), 1u);
        EXPECT_EQ(cwrec::CallsOf(Ord::Transmit)[0].args[0], 0u);
        EXPECT_EQ(cwrec::CallsOf(Ord::Transmit)[0].args[1],
                  uint64_t(uintptr_t(&MainForm->IoRequests[0])));
        EXPECT_EQ(boxes.Texts(), QStringList{"Send Data To Card Fail!"});
        EXPECT_EQ(Lines(),
                  (QStringList{"Send Data (0x0004 bytes) : ", "00 A4 04 00 ",
                               "Send Data Fail, return code=0x0000000080100003", Blanks12}));
        EXPECT_EQ(MainForm->Busy, 0);
    }
}

}  // namespace
