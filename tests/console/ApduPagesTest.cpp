// What the twin APDU pages share, run on each: their fields, the parse of the fields into a
// command, the log block of an exchange and of its failure, the input errors, and the field
// handlers that complete a byte and move the focus. Each page's own cases are in
// CpuCardTest.cpp and SamPageTest.cpp.
#include <utility>

#include "ApduPageFixture.h"

namespace {

using namespace apdutest;

constexpr uint32_t T0 = 1;
constexpr uint32_t T1 = 2;

class ApduPages : public ApduPageTest, public ::testing::WithParamInterface<const ApduPage*> {
  protected:
    ApduPages() : ApduPageTest(*GetParam()) {}
};

// The example command of these tests, GET CHALLENGE for eight bytes, as typed and as sent.
const QStringList kChallengeFields = {"00", "84", "00", "00", "", "", "08"};
const std::vector<uint8_t> kChallenge = {0x00, 0x84, 0x00, 0x00, 0x08};
const QStringList kChallengeLines = {"Send Data (0x0005 bytes) : ", "00 84 00 00 08 "};

TEST_P(ApduPages, PageHasItsFields) {
    const char* const captions[FieldCount] = {
        "CL&A:", "&INS:", "P&1:", "P&2:", "&Lc:", "Da&ta:", "L&e:"};
    QWidget* const sheet = MainForm->*page.sheet;
    QWidget* previous = page.before != nullptr ? MainForm->*page.before : nullptr;
    for (size_t i = 0; i < FieldCount; ++i) {
        const PageField& f = page.fields[i];
        SCOPED_TRACE(f.name);
        auto* edit = sheet->findChild<TMaskEdit*>(f.name);
        auto* label = sheet->findChild<TLabel*>(f.label);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(edit, FieldAt(i));
        EXPECT_EQ(label->Caption(), captions[i]);
        EXPECT_EQ(label->buddy(), edit);
        EXPECT_EQ(edit->MaxLength(), f.maxLength);
        EXPECT_TRUE(edit->Text().isEmpty());
        EXPECT_EQ(edit->Tag, 0);
        if (previous != nullptr) {
            EXPECT_EQ(NextTabStop(previous), edit);
        }
        previous = edit;
    }
    EXPECT_EQ(NextTabStop(previous), SendButton());
    EXPECT_EQ(NextTabStop(SendButton()), PageLog());
    EXPECT_EQ(NextTabStop(PageLog()), ClearButton());
    EXPECT_EQ(SendButton()->text(), "&Send");
    EXPECT_EQ(ClearButton()->text(), "Clear");
    EXPECT_EQ((MainForm->*page.protocolCaption)->Caption(), "Protocol :");
    EXPECT_EQ(PageLog()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(PageLog()->LineCount(), 0);
}

TEST_P(ApduPages, ResponseIsLoggedSixteenBytesALine) {
    const auto all = Counting(33);
    const struct {
        int length;
        QStringList rows;
    } cases[] = {
        {2, {"01 02 "}},
        {16, {Hex(all, 0, 16), ""}},
        {0, {""}},
        {33, {Hex(all, 0, 16), Hex(all, 16, 16), "21 "}},
    };
    Connect(T1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        PageLog()->Clear();
        ForgetReceived();
        Answer(Counting(c.length));
        SetFields(kChallengeFields);
        Send(true);

        QStringList expected = kChallengeLines;
        expected << page.success << "Receive Data : (0x" + IntToHex(c.length, 4) + " bytes) : ";
        expected += c.rows;
        expected += Blanks12;
        EXPECT_EQ(PageLines(), expected);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(MainForm->Busy, 0);
        // The command under the connected protocol, with the page's request block as header.
        const std::vector<Received> received = ReceivedCommands();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].command, kChallenge);
        EXPECT_EQ(received[0].protocol, T1);
        EXPECT_EQ(received[0].pciLength, 8u);
        EXPECT_EQ(RequestBlock().protocol, T1);
        EXPECT_EQ(RequestBlock().pciLength, 8u);
    }
    // Nothing to the twin page's log.
    EXPECT_TRUE((MainForm->*page.otherLog)->Lines().isEmpty());
}

TEST_P(ApduPages, FieldsBecomeTheCommandAsTyped) {
    const struct {
        const char* name;
        uint32_t protocol;
        QStringList fields;
        std::vector<uint8_t> sent;
    } cases[] = {
        {"fourBytes", T1, {"80", "CA", "9F", "7F"}, {0x80, 0xCA, 0x9F, 0x7F}},
        {"oddDataDropped", T1, {"00", "D6", "00", "00", "01", "ABC"}, {0, 0xD6, 0, 0, 1, 0xAB}},
        {"threeCharacterCla", T1, {"123", "B0", "00", "00"}, {0x12, 0xB0, 0, 0}},
        {"longHeaderFields", T1, {"123", "B0F", "0102", "AB9"}, {0x12, 0xB0, 0x01, 0xAB}},
        {"oddLcDropped", T1, {"00", "B0", "00", "00", "080"}, {0, 0xB0, 0, 0, 0x08}},
        {"allSeven",
         T1,
         {"00", "B0", "01", "02", "0102", "AABB", "10"},
         {0, 0xB0, 1, 2, 1, 2, 0xAA, 0xBB, 0x10}},
        {"threeByteLc",
         T1,
         {"00", "B0", "00", "00", "000002", "CCDD"},
         {0, 0xB0, 0, 0, 0, 0, 2, 0xCC, 0xDD}},
        {"sevenCharacterLe",
         T1,
         {"00", "B0", "00", "00", "", "", "0102030"},
         {0, 0xB0, 0, 0, 1, 2, 3}},
        {"hiddenLeUnderT0",
         T0,
         {"00", "C0", "00", "00", "10", "", "20"},
         {0, 0xC0, 0, 0, 0x10, 0x20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connect(c.protocol);
        if (c.protocol == T0) {
            ASSERT_TRUE(FieldAt(6)->isHidden());
        }
        SetFields(c.fields);
        Send(true);
        const std::vector<Received> received = ReceivedCommands();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].command, c.sent);
        EXPECT_EQ(received[0].protocol, c.protocol);
        EXPECT_EQ(PageLines().value(2), page.success);
    }
}

TEST_P(ApduPages, InputErrorsShowABoxAndLogNothing) {
    const struct {
        QStringList fields;
        const char* box;
    } cases[] = {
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
        // 4 + 1021 bytes.
        {{"00", "D6", "00", "00", "", QString(2042, QLatin1Char('A'))}, "Command Too Long!"},
    };
    Connect(T1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.Clear();
        SetFields(c.fields);
        Send(false);
        ASSERT_EQ(boxes.Texts(), QStringList{c.box});
        EXPECT_EQ(boxes.boxes[0].caption, "");
        EXPECT_TRUE(PageLines().isEmpty());
        EXPECT_TRUE(ReceivedCommands().empty());
        EXPECT_EQ(MainForm->Busy, 0);
        EXPECT_EQ(FieldAt(0)->Text(), c.fields[0]);
    }
}

TEST_P(ApduPages, FailingTransmitShowsTheBoxBeforeItsLine) {
    Connect(T1);
    const QString code = FailNextTransmit();
    bool checked = false;
    boxes.WhileOpen = [&](const QString& text) {
        EXPECT_EQ(text, page.failureBox);
        EXPECT_EQ(MainForm->Busy, page.busyWhileSending);
        EXPECT_EQ(PageLines(), kChallengeLines);
        checked = true;
    };
    SetFields(kChallengeFields);
    Send(false);
    boxes.WhileOpen = nullptr;

    EXPECT_TRUE(checked);
    EXPECT_EQ(boxes.Texts(), QStringList{page.failureBox});
    QStringList expected = kChallengeLines;
    expected << page.failurePrefix + code << Blanks12;
    EXPECT_EQ(PageLines(), expected);
    EXPECT_EQ(MainForm->Busy, 0);
    EXPECT_EQ(FieldAt(0)->Text(), "00");
    EXPECT_FALSE(SendButton()->isHidden());
}

TEST_P(ApduPages, ClearEmptiesTheLog) {
    PageLog()->Append("x");
    PageLog()->Append("");
    ClearButton()->click();
    EXPECT_EQ(PageLog()->LineCount(), 0);
}

TEST_P(ApduPages, LeavingAFieldWithOneCharacterAddsTheLeadingZero) {
    for (size_t i = 0; i < FieldCount; ++i) {
        TMaskEdit* edit = FieldAt(i);
        // Taken into a local: GCC's vptr check misreads ->* on a handler read through `page`.
        void (TMainForm::*const exit)() = page.fields[i].exit;
        SCOPED_TRACE(edit->objectName().toStdString());
        for (const auto& [before, after] :
             {std::pair<QString, QString>{"7", "07"}, {"", ""}, {"123", "123"}, {"AB", "AB"}}) {
            edit->SetText(before);
            (MainForm->*exit)();
            EXPECT_EQ(edit->Text(), after);
            EXPECT_EQ(edit->Tag, after.size());  // the change handler saw the new text
        }
    }

    // The real focus change runs it too: one character typed is refused while the field has
    // the focus, and completed, then sent, once it has lost it.
    Connect(T1);
    ShowPage();
    TMaskEdit* const cla = FieldAt(0);
    SetFields({"", "84", "00", "00", "", "", "08"});
    cla->setFocus();
    QTest::keyClick(cla, '5');
    ASSERT_EQ(cla->Text(), "5");
    Send(false);
    EXPECT_EQ(boxes.Texts(), QStringList{"CLA Input Error"});

    boxes.Clear();
    FieldAt(6)->setFocus();
    EXPECT_EQ(cla->Text(), "05");
    Send(true);
    const std::vector<Received> received = ReceivedCommands();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].command, (std::vector<uint8_t>{0x05, 0x84, 0x00, 0x00, 0x08}));
}

TEST_P(ApduPages, TypingFillsAFieldAndMovesOn) {
    const struct {
        size_t field;
        const char* typed;  // the focus stays until the last character
        int next;           // -1: stays
    } cases[] = {
        {0, "a0", 1},        {1, "a4", 2},     {2, "00", 3},
        {3, "00", 4},        {4, "000002", 5},  // T=1: six characters
        {5, "11223344", -1}, {6, "0000", -1},
    };
    Connect(T1);
    ShowPage();
    for (const auto& c : cases) {
        TMaskEdit* edit = FieldAt(c.field);
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setFocus();
        const QString typed = c.typed;
        for (int i = 0; i < typed.size(); ++i) {
            EXPECT_TRUE(edit->hasFocus()) << i;
            QTest::keyClick(edit, typed[i].toLatin1());
            EXPECT_EQ(edit->Text(), typed.left(i + 1).toUpper());  // upper case as typed
        }
        EXPECT_EQ(edit->Tag, typed.size());
        TMaskEdit* focused = c.next >= 0 ? FieldAt(static_cast<size_t>(c.next)) : edit;
        EXPECT_TRUE(focused->hasFocus());
    }

    // Two characters at once (a paste, the program) do not move the focus.
    TMaskEdit* const cla = FieldAt(0);
    cla->SetText("");
    cla->setFocus();
    cla->SetText("00");
    EXPECT_TRUE(cla->hasFocus());
    EXPECT_EQ(cla->Tag, 2);
}

TEST_P(ApduPages, LcMovesOnAtItsCurrentMaximum) {
    const struct {
        uint32_t protocol;
        const char* typed;
        int movesAt;
    } cases[] = {{T0, "0102", 2}, {T1, "01020304", 6}};
    TMaskEdit* const lc = FieldAt(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        Connect(c.protocol);
        ShowPage();
        lc->SetText("");
        lc->setFocus();
        for (int i = 0; i < c.movesAt; ++i) {
            EXPECT_TRUE(lc->hasFocus()) << i;
            QTest::keyClick(lc, c.typed[i]);
        }
        EXPECT_TRUE(FieldAt(5)->hasFocus());
        EXPECT_EQ(lc->Text().size(), c.movesAt);
    }
}

TEST_P(ApduPages, BackspaceInAnEmptyFieldStepsBack) {
    Connect(T1);
    ShowPage();
    for (size_t i = 0; i < FieldCount; ++i) {
        TMaskEdit* edit = FieldAt(i);
        SCOPED_TRACE(edit->objectName().toStdString());
        // A non-empty field only deletes.
        edit->SetText("1");
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->Text(), "");
        EXPECT_TRUE(edit->hasFocus());
        // Now empty: the key steps back, but from CLA, which has no step back.
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_TRUE((i > 0 ? FieldAt(i - 1) : edit)->hasFocus());
    }
    EXPECT_FALSE(static_cast<bool>(FieldAt(0)->OnKeyDown));

    // A longer text loses its last character only.
    TMaskEdit* const data = FieldAt(5);
    data->SetText("1234");
    data->setFocus();
    data->end(false);
    QTest::keyClick(data, Qt::Key_Backspace);
    EXPECT_TRUE(data->hasFocus());
    EXPECT_EQ(data->Text(), "123");
}

INSTANTIATE_TEST_SUITE_P(Pages, ApduPages, ::testing::Values(&CpuCardPage, &SamPage),
                         [](const auto& instance) { return std::string(instance.param->name); });

}  // namespace
