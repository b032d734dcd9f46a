// The "CPU card" page: parse, send and log, the field handlers, the preset.
#include <QApplication>
#include <QTest>

#include "RecordedConsole.h"
#include "HexText.h"

namespace {

using cwrec::Ord;
using cwrec::script;
const QString Blanks12(12, QLatin1Char(' '));

class CpuCardTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        StartWithOneReader();
    }

    void SetFields(const QStringList& texts) {
        TMaskEdit* fields[] = {MainForm->CLA, MainForm->INS,  MainForm->P1, MainForm->P2,
                               MainForm->Lc,  MainForm->DATA, MainForm->Le};
        for (int i = 0; i < 7; ++i) fields[i]->SetText(i < texts.size() ? texts[i] : QString());
    }

    std::vector<uint8_t> Sent() const {
        const auto calls = cwrec::CallsOf(Ord::Transmit);
        return calls.empty() ? std::vector<uint8_t>{} : calls.back().data;
    }

    void Activate() {
        MainForm->show();
        MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    }
};

// The next widget that Tab reaches.
QWidget* NextTabStop(QWidget* widget) {
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
}

std::vector<uint8_t> Counting(int n) {
    std::vector<uint8_t> bytes(n);
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}

TEST_F(CpuCardTest, PageHasItsFields) {
    struct Field {
        const char* name;
        int maxLength;
    };
    const Field fields[] = {{"CLA", 0}, {"INS", 2},  {"P1", 2}, {"P2", 2},
                            {"Lc", 6},  {"DATA", 0}, {"Le", 6}};
    QWidget* previous = nullptr;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        auto* edit = MainForm->SCardSheet->findChild<TMaskEdit*>(f.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->MaxLength(), f.maxLength);
        EXPECT_TRUE(edit->Text().isEmpty());
        EXPECT_EQ(edit->Tag, 0);
        EXPECT_EQ(edit->font().styleHint(), QFont::TypeWriter);
        if (previous != nullptr) {
            EXPECT_EQ(NextTabStop(previous), edit);
        }
        previous = edit;
    }
    EXPECT_EQ(NextTabStop(previous), MainForm->SCardSend);
    EXPECT_EQ(NextTabStop(MainForm->SCardSend), MainForm->ScardRespon);
    EXPECT_EQ(NextTabStop(MainForm->ScardRespon), MainForm->ScardClear);
    EXPECT_EQ(MainForm->SCardSend->text(), "&Send");
    EXPECT_EQ(MainForm->SCardSend->toolTip(), "Send APDU command to Card");
    EXPECT_EQ(MainForm->ScardClear->text(), "Clear");
    EXPECT_EQ(MainForm->LC_P3Label->Caption(), "&Lc:");
    EXPECT_EQ(MainForm->LeLabel->Caption(), "L&e:");
    EXPECT_EQ(MainForm->ProtocolCaption->Caption(), "Protocol :");
    EXPECT_EQ(MainForm->ScardRespon->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

struct ResponseCase {
    int length;
    QStringList rows;
};

TEST_F(CpuCardTest, ResponseIsLoggedSixteenBytesALine) {
    const std::string row16 = BytesToHexText(Counting(16).data(), 16);
    const auto all = Counting(33);
    const ResponseCase cases[] = {
        {2, {"01 02 "}},
        {16, {QString::fromStdString(row16), ""}},
        {0, {""}},
        {33,
         {QString::fromStdString(BytesToHexText(all.data(), 16)),
          QString::fromStdString(BytesToHexText(all.data() + 16, 16)), "21 "}},
    };
    for (const ResponseCase& c : cases) {
        SCOPED_TRACE(c.length);
        Log()->Clear();
        script().response = Counting(c.length);
        SetFields({"00", "A4", "04", "00"});
        EXPECT_TRUE(MainForm->SendApdu());
        QStringList expected{"Send Data (0x0004 bytes) : ", "00 A4 04 00 ", "Send Data Success",
                             "Receive Data : (0x" + IntToHex(c.length, 4) + " bytes) : "};
        expected += c.rows;
        expected += Blanks12;
        EXPECT_EQ(Lines(), expected);
        EXPECT_EQ(MainForm->Busy, 0);
    }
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

struct ParseCase {
    const char* name;
    QStringList fields;
    std::vector<uint8_t> sent;
};

TEST_F(CpuCardTest, FieldsBecomeTheCommandAsTyped) {
    const ParseCase cases[] = {
        {"fourBytes", {"80", "CA", "9F", "7F"}, {0x80, 0xCA, 0x9F, 0x7F}},
        {"threeCharacterData", {"00", "D6", "00", "00", "01", "ABC"}, {0, 0xD6, 0, 0, 1, 0xAB}},
        {"threeCharacterCla", {"123", "B0", "00", "00"}, {0x12, 0xB0, 0, 0}},
        {"oddLcDropped", {"00", "B0", "00", "00", "080"}, {0, 0xB0, 0, 0, 0x08}},
        {"allSeven",
         {"00", "B0", "01", "02", "0102", "AABB", "10"},
         {0, 0xB0, 1, 2, 1, 2, 0xAA, 0xBB, 0x10}},
        {"threeByteLc",
         {"00", "B0", "00", "00", "000002", "CCDD"},
         {0, 0xB0, 0, 0, 0, 0, 2, 0xCC, 0xDD}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        cwrec::ClearCalls();
        SetFields(c.fields);
        EXPECT_TRUE(MainForm->SendApdu());
        EXPECT_EQ(Sent(), c.sent);
    }
}

TEST_F(CpuCardTest, HiddenLeUnderT0IsStillSent) {
    ConnectByTick(CW_PROTOCOL_T0);
    ASSERT_TRUE(MainForm->Le->isHidden());
    SetFields({"00", "C0", "00", "00", "10", "", "20"});
    MainForm->SCardSendClick();
    EXPECT_EQ(Sent(), (std::vector<uint8_t>{0, 0xC0, 0, 0, 0x10, 0x20}));
    EXPECT_EQ(cwrec::CallsOf(Ord::Transmit)[0].sendPci.dwProtocol, CW_PROTOCOL_T0);
}

struct ErrorCase {
    QStringList fields;
    const char* box;
};

TEST_F(CpuCardTest, InputErrorsShowABoxAndLogNothing) {
    const ErrorCase cases[] = {
        {{"", "", "", ""}, "CLA Empty!"},
        {{"00", "", "", ""}, "INS Empty!"},
        {{"00", "A4", "", ""}, "P1 Empty!"},
        {{"00", "A4", "04", ""}, "P2 Empty!"},
        {{"0G", "", "", ""}, "INS Empty!"},  // emptiness first, conversion after
        {{"0", "A4", "04", "00"}, "CLA Input Error"},
        {{"0G", "A4", "04", "00"}, "CLA Input Error"},
        {{"00", "X4", "04", "00"}, "INS Input Error"},
        {{"00", "A4", "-4", "00"}, "P1 Input Error"},
        {{"00", "A4", "04", "0 "}, "P2 Input Error"},
        {{"00", "A4", "04", "00", "0Z"}, "Lc Input Error"},
        {{"00", "A4", "04", "00", "02", "11 2"}, "DATA Input Error"},
        {{"00", "A4", "04", "00", "02", "1122", "q0"}, "Le Input Error"},
        {{"00", "A4", "04", "00", "G2", "ZZ", "ZZ"}, "Lc Input Error"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.Clear();
        SetFields(c.fields);
        EXPECT_FALSE(MainForm->SendApdu());
        ASSERT_EQ(boxes.Texts(), QStringList{c.box});
        EXPECT_EQ(boxes.boxes[0].caption, "");
        EXPECT_TRUE(Lines().isEmpty());
        EXPECT_TRUE(cwrec::CallsOf(Ord::Transmit).empty());
        EXPECT_EQ(MainForm->Busy, 0);
    }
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

TEST_F(CpuCardTest, FailingTransmitShowsTheBoxBeforeTheLine) {
    bool checked = false;
    boxes.WhileOpen = [&](const QString& text) {
        EXPECT_EQ(text, "Send Data To Card Fail!");
        EXPECT_EQ(MainForm->Busy, 1);
        EXPECT_EQ(Lines(), (QStringList{"Send Data (0x0004 bytes) : ", "00 A4 04 00 "}));
        // Send is ignored while the box is up.
        MainForm->SCardSendClick();
        EXPECT_EQ(cwrec::CallsOf(Ord::Transmit).size(), 1u);
        checked = true;
    };
    cwrec::FailNext(Ord::Transmit, CW_W_REMOVED_CARD);
    SetFields({"00", "A4", "04", "00"});
    EXPECT_FALSE(MainForm->SendApdu());
    EXPECT_TRUE(checked);
    EXPECT_EQ(boxes.Texts(), QStringList{"Send Data To Card Fail!"});
    EXPECT_EQ(Lines(), (QStringList{"Send Data (0x0004 bytes) : ", "00 A4 04 00 ",
                                    "Send Data Fail, return code=0x0000000080100069", Blanks12}));
    EXPECT_EQ(MainForm->Busy, 0);
    EXPECT_EQ(MainForm->CLA->Text(), "00");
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
    Activate();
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
    Activate();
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

TEST_F(CpuCardTest, ClearEmptiesTheLog) {
    Log()->Append("x");
    MainForm->ScardClear->click();
    EXPECT_EQ(Log()->LineCount(), 0);
}

TEST_F(CpuCardTest, OneCharacterIsCompletedWhenTheFieldLosesFocus) {
    Activate();
    MainForm->CLA->setFocus();
    QTest::keyClick(MainForm->CLA, Qt::Key_5);
    ASSERT_EQ(MainForm->CLA->Text(), "5");
    SetFields({"5", "A4", "04", "00"});
    EXPECT_FALSE(MainForm->SendApdu());
    EXPECT_EQ(boxes.Texts(), QStringList{"CLA Input Error"});

    boxes.Clear();
    MainForm->CLA->setFocus();
    MainForm->P2->setFocus();
    EXPECT_EQ(MainForm->CLA->Text(), "05");
    EXPECT_TRUE(MainForm->SendApdu());
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent()[0], 0x05);

    // Every field's exit handler does the same; other lengths are left alone.
    struct ExitCase {
        TMaskEdit* field;
        void (TMainForm::*exit)();
    };
    const ExitCase exits[] = {
        {MainForm->CLA, &TMainForm::CLAExit}, {MainForm->INS, &TMainForm::INSExit},
        {MainForm->P1, &TMainForm::P1Exit},   {MainForm->P2, &TMainForm::P2Exit},
        {MainForm->Lc, &TMainForm::LcExit},   {MainForm->DATA, &TMainForm::DATAExit},
        {MainForm->Le, &TMainForm::LeExit},
    };
    for (const ExitCase& e : exits) {
        SCOPED_TRACE(e.field->objectName().toStdString());
        for (const auto& [before, after] :
             {std::pair<QString, QString>{"7", "07"}, {"", ""}, {"123", "123"}, {"AB", "AB"}}) {
            e.field->SetText(before);
            (MainForm->*e.exit)();
            EXPECT_EQ(e.field->Text(), after);
        }
    }
}

TEST_F(CpuCardTest, TypingTheSecondCharacterMovesToTheNextField) {
    Activate();
    MainForm->CLA->setFocus();
    QTest::keyClicks(MainForm->CLA, "a");
    EXPECT_EQ(MainForm->CLA->Text(), "A");  // upper case
    EXPECT_TRUE(MainForm->CLA->hasFocus());
    QTest::keyClicks(MainForm->CLA, "0");
    EXPECT_TRUE(MainForm->INS->hasFocus());
    QTest::keyClicks(MainForm->INS, "a4");
    EXPECT_TRUE(MainForm->P1->hasFocus());
    QTest::keyClicks(MainForm->P1, "04");
    EXPECT_TRUE(MainForm->P2->hasFocus());
    QTest::keyClicks(MainForm->P2, "00");
    EXPECT_TRUE(MainForm->Lc->hasFocus());
    // Before any connect Lc takes six characters and moves on the sixth.
    QTest::keyClicks(MainForm->Lc, "00000");
    EXPECT_TRUE(MainForm->Lc->hasFocus());
    QTest::keyClicks(MainForm->Lc, "2");
    EXPECT_TRUE(MainForm->DATA->hasFocus());
    QTest::keyClicks(MainForm->DATA, "1122");
    EXPECT_TRUE(MainForm->DATA->hasFocus());
    EXPECT_EQ(MainForm->DATA->Tag, 4);
    EXPECT_EQ(MainForm->CLA->Text(), "A0");
    EXPECT_EQ(MainForm->INS->Text(), "A4");
}

TEST_F(CpuCardTest, LcMovesOnAtItsCurrentMaximum) {
    struct Case {
        uint32_t protocol;
        const char* typed;
        int movesAt;
    };
    const Case cases[] = {{CW_PROTOCOL_T0, "0102", 2}, {CW_PROTOCOL_T1, "01020304", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        MainForm->DisconnectButtonClick();
        cwrec::SetCardIn(false);
        MainForm->ConnectTimerTimer();
        MainForm->ConnectTimerTimer();
        ConnectByTick(c.protocol);
        Activate();
        MainForm->Lc->SetText("");
        MainForm->Lc->setFocus();
        for (int i = 0; i < c.movesAt; ++i) {
            EXPECT_TRUE(MainForm->Lc->hasFocus()) << i;
            QTest::keyClick(MainForm->Lc, c.typed[i]);
        }
        EXPECT_TRUE(MainForm->DATA->hasFocus());
        EXPECT_EQ(MainForm->Lc->Text().size(), c.movesAt);
    }
}

TEST_F(CpuCardTest, SettingTwoCharactersAtOnceMovesNothing) {
    Activate();
    MainForm->Le->setFocus();
    MainForm->LblReaderName->OnClick();
    EXPECT_TRUE(MainForm->Le->hasFocus());
    EXPECT_EQ(MainForm->CLA->Tag, 2);
    EXPECT_EQ(MainForm->Lc->Tag, 2);
    EXPECT_EQ(MainForm->DATA->Tag, 0);
}

TEST_F(CpuCardTest, BackspaceInAnEmptyFieldStepsBack) {
    Activate();
    struct Case {
        TMaskEdit* field;
        TMaskEdit* previous;
    };
    const Case cases[] = {
        {MainForm->INS, MainForm->CLA}, {MainForm->P1, MainForm->INS},
        {MainForm->P2, MainForm->P1},   {MainForm->Lc, MainForm->P2},
        {MainForm->DATA, MainForm->Lc}, {MainForm->Le, MainForm->DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        c.field->setFocus();
        QTest::keyClick(c.field, Qt::Key_Backspace);
        EXPECT_TRUE(c.previous->hasFocus());
    }
    // A field with text only deletes.
    MainForm->DATA->SetText("1234");
    MainForm->DATA->setFocus();
    MainForm->DATA->end(false);
    QTest::keyClick(MainForm->DATA, Qt::Key_Backspace);
    EXPECT_TRUE(MainForm->DATA->hasFocus());
    EXPECT_EQ(MainForm->DATA->Text(), "123");
    // CLA has no step back.
    MainForm->CLA->SetText("");
    MainForm->CLA->setFocus();
    QTest::keyClick(MainForm->CLA, Qt::Key_Backspace);
    EXPECT_TRUE(MainForm->CLA->hasFocus());
    EXPECT_FALSE(static_cast<bool>(MainForm->CLA->OnKeyDown));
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
