// The SAM page over the real SAM library and the simulated SAM slot driver: connect and its
// layouts, send and its log block, disconnect, the field handlers.
#include <QTest>

#include <memory>

#include "HexText.h"
#include "LifelongDriver.h"
#include "RecordedConsole.h"
#include "SamDriver.h"

namespace {

const QString Blanks12(12, QLatin1Char(' '));

// A SAM whose protocols and answer the test chooses; it keeps what it was sent.
class ScriptedSam : public sim::Card {
  public:
    explicit ScriptedSam(uint32_t offered) : protocols_(offered) {}
    std::string Model() const override { return "scripted SAM"; }
    std::vector<uint8_t> Atr() const override { return {0x3B, 0x68, 0x00, 0x00}; }
    uint32_t Protocols() const override { return protocols_; }
    void Reset() override {}
    std::vector<uint8_t> Transmit(const std::vector<uint8_t>& command, uint32_t protocol) override {
        commands.push_back(command);
        protocols.push_back(protocol);
        return response;
    }

    std::vector<std::vector<uint8_t>> commands;
    std::vector<uint32_t> protocols;
    std::vector<uint8_t> response{0x90, 0x00};

  private:
    uint32_t protocols_;
};

std::vector<uint8_t> Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

std::vector<uint8_t> Counting(int n) {
    std::vector<uint8_t> bytes(n);
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}

QString Hex(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return QString::fromStdString(BytesToHexText(bytes.data() + from, static_cast<int32_t>(count)));
}

QWidget* NextTabStop(QWidget* widget) {
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
}

class SamPageTest : public ConsoleTest {
  protected:
    static sim::SamDriver& Driver() { return testsupport::LifelongDriver<sim::SamDriver>(); }

    void SetUp() override {
        ConsoleTest::SetUp();
        // Free what an earlier test left connected; SCARD_LEAVE_CARD sends no request.
        for (uint32_t slot = 0; slot < 4; ++slot) {
            ZorDisconnectToSAM(SAMHANDLE_TAG | slot, SCARD_LEAVE_CARD);
            Driver().Remove(static_cast<int>(slot));
        }
        Driver().ClearRequests();
        StartWithOneReader("ZORVANE QV480ZN 0");
        InsertSam(SCARD_PROTOCOL_T1);
    }

    void InsertSam(uint32_t protocols) {
        sam = std::make_shared<ScriptedSam>(protocols);
        ASSERT_TRUE(Driver().Insert(0, sam));
    }

    // Connects through the page with a SAM that speaks only `protocol`.
    void ConnectSam(uint32_t protocol) {
        InsertSam(protocol);
        ZorDisconnectToSAM(SAMHANDLE_TAG, SCARD_LEAVE_CARD);
        ASSERT_EQ(MainForm->SAMConnectCard(MainForm->SAMConnectBtn), 0u);
        SamLog()->Clear();
        Driver().ClearRequests();
    }

    void ShowSamPage() {
        MainForm->PageCtrl->SetActivePage(MainForm->SamSheet);
        MainForm->show();
        MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    }

    static TMemo* SamLog() { return MainForm->SAMRespon; }
    static QStringList SamLines() { return MainForm->SAMRespon->Lines(); }

    static void SetSamFields(const QStringList& texts) {
        TMaskEdit* fields[] = {MainForm->SAMCLA, MainForm->SAMINS, MainForm->SAMP1,
                               MainForm->SAMP2,  MainForm->SAMLc,  MainForm->SAMData,
                               MainForm->SAMLe};
        for (int i = 0; i < 7; ++i) fields[i]->SetText(i < texts.size() ? texts[i] : QString());
    }

    static std::vector<QWidget*> ApduSet() {
        TMainForm* f = MainForm;
        return {f->LblSAMCLA, f->LblSAMINS, f->LblSAMLc,       f->LblSAMData,
                f->LblSAMLe,  f->SAMLe,     f->SAMData,        f->SAMLc,
                f->SAMINS,    f->SAMCLA,    f->LblSAMP2,       f->SAMP1,
                f->SAMP2,     f->LblSAMP1,  f->LblSAMProtocol, f->BitBtnSAMSend};
    }

    static void ExpectSetHidden() {
        for (QWidget* w : ApduSet()) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_TRUE(w->isHidden());
        }
    }

    // The transmit requests the driver saw.
    static std::vector<std::vector<uint8_t>> Transmits() {
        std::vector<std::vector<uint8_t>> sent;
        for (const auto& r : Driver().Requests())
            if (r.code == sim::SamDriver::kIoctlTransmit) sent.push_back(r.input);
        return sent;
    }

    std::shared_ptr<ScriptedSam> sam;
};

TEST_F(SamPageTest, PageHasItsComponentsHiddenUntilConnected) {
    struct Field {
        const char* name;
        const char* label;
        const char* caption;
        int maxLength;
    };
    const Field fields[] = {
        {"SAMCLA", "LblSAMCLA", "CL&A:", 0}, {"SAMINS", "LblSAMINS", "&INS:", 0},
        {"SAMP1", "LblSAMP2", "P&1:", 0},    {"SAMP2", "LblSAMP1", "P&2:", 0},
        {"SAMLc", "LblSAMLc", "&Lc:", 6},    {"SAMData", "LblSAMData", "Da&ta:", 0},
        {"SAMLe", "LblSAMLe", "L&e:", 0},
    };
    QWidget* previous = MainForm->SAMDisconnectBtn;
    EXPECT_EQ(NextTabStop(MainForm->SAMConnectBtn), MainForm->SAMDisconnectBtn);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        auto* edit = MainForm->SamSheet->findChild<TMaskEdit*>(f.name);
        auto* label = MainForm->SamSheet->findChild<TLabel*>(f.label);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Caption(), f.caption);
        EXPECT_EQ(label->buddy(), edit);
        EXPECT_EQ(edit->MaxLength(), f.maxLength);
        EXPECT_TRUE(edit->Text().isEmpty());
        EXPECT_EQ(edit->Tag, 0);
        EXPECT_EQ(NextTabStop(previous), edit);
        previous = edit;
    }
    EXPECT_EQ(NextTabStop(previous), MainForm->BitBtnSAMSend);
    EXPECT_EQ(NextTabStop(MainForm->BitBtnSAMSend), MainForm->SAMRespon);
    EXPECT_EQ(NextTabStop(MainForm->SAMRespon), MainForm->SAMClear);

    EXPECT_EQ(MainForm->SAMConnectBtn->text(), "Connect S&AM");
    EXPECT_EQ(MainForm->SAMDisconnectBtn->text(), "Disconnect SA&M");
    EXPECT_EQ(MainForm->BitBtnSAMSend->text(), "&Send");
    EXPECT_EQ(MainForm->SAMClear->text(), "Clear");
    EXPECT_EQ(MainForm->LblSAMProtocol->Caption(), "Protocol :");
    EXPECT_TRUE(MainForm->SAMConnectBtn->isDefault());
    EXPECT_TRUE(MainForm->BitBtnSAMSend->isDefault());
    ExpectSetHidden();
    for (QWidget* w :
         std::initializer_list<QWidget*>{MainForm->SAMConnectBtn, MainForm->SAMDisconnectBtn,
                                         MainForm->SAMRespon, MainForm->SAMClear})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(SamLog()->LineCount(), 0);
}

TEST_F(SamPageTest, ConnectShowsTheLayoutOfTheReportedProtocol) {
    struct Case {
        uint32_t reported;
        const char* caption;
        const char* lcCaption;
        int lcMaxLength;
        bool leShown;
    };
    // In this order: the unknown protocol keeps the Lc layout of the connect before it.
    const Case cases[] = {
        {2, "Protocol: T1", "&Lc:", 6, true},  {1, "Protocol: T0", "P&3:", 2, false},
        {3, "Protocol: T0", "P&3:", 2, false}, {0, "Protocol: Unknown", "P&3:", 2, true},
        {2, "Protocol: T1", "&Lc:", 6, true},  {0x10, "Protocol: Unknown", "&Lc:", 6, true},
    };
    ShowSamPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        SamLog()->Clear();
        Driver().ClearRequests();
        MainForm->SAMCLA->clearFocus();
        ZorDisconnectToSAM(SAMHANDLE_TAG, SCARD_LEAVE_CARD);
        // The cold reset's reply is not read; the protocol selection reports the value.
        Driver().ReplyNext({});
        Driver().ReplyNext(Le32(c.reported));
        MainForm->SAMConnectBtn->click();

        EXPECT_EQ(SamLines(), (QStringList{"Connect SAM0 Success", ""}));
        EXPECT_EQ(MainForm->LblSAMProtocol->Caption(), c.caption);
        EXPECT_EQ(MainForm->LblSAMLc->Caption(), c.lcCaption);
        EXPECT_EQ(MainForm->SAMLc->MaxLength(), c.lcMaxLength);
        for (QWidget* w : ApduSet()) {
            const bool isLe = w == MainForm->SAMLe || w == MainForm->LblSAMLe;
            EXPECT_EQ(w->isHidden(), isLe && !c.leShown) << w->objectName().toStdString();
        }
        EXPECT_TRUE(MainForm->SAMCLA->hasFocus());
        EXPECT_EQ(MainForm->SAMHandles[0], SAMHANDLE_TAG);
        EXPECT_EQ(MainForm->SAMProtocols[0], c.reported);
        // A cold reset, then the selection with T=0 or T=1 preferred.
        const auto requests = Driver().Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].code, sim::SamDriver::kIoctlPower);
        EXPECT_EQ(requests[0].input, (std::vector<uint8_t>{0, 1, 0, 0, 0}));
        EXPECT_EQ(requests[1].code, sim::SamDriver::kIoctlSetProtocol);
        EXPECT_EQ(requests[1].input, (std::vector<uint8_t>{0, 3, 0, 0, 0}));
        // Nothing to the "CPU card" page's log.
        EXPECT_TRUE(Lines().isEmpty());
    }
}

TEST_F(SamPageTest, FailedConnectLogsTheCodeAndHidesTheSet) {
    struct Case {
        const char* name;
        const char* reader;  // null: the listed reader
        bool driverFails;
        const char* line;
    };
    const Case cases[] = {
        {"otherPrefix", "ZORVANE QV480ZX 0", false,
         "Connect SAM0 Fail, return code=0x000000008010001A"},
        {"tooLong", "ZORVANE QV480ZN 00", false,
         "Connect SAM0 Fail, return code=0x0000000080100004"},
        {"slotFour", "ZORVANE QV480ZN 4", false,
         "Connect SAM0 Fail, return code=0x0000000080100004"},
        {"driverFails", nullptr, true, "Connect SAM0 Fail, return code=0x0000000080100013"},
    };
    const char* listed = MainForm->ReaderStates[0].szReader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectSam(SCARD_PROTOCOL_T1);
        ASSERT_FALSE(MainForm->SAMCLA->isHidden());
        const uint32_t handle = MainForm->SAMHandles[0];
        const uint32_t protocol = MainForm->SAMProtocols[0];
        MainForm->ReaderStates[0].szReader = c.reader != nullptr ? c.reader : listed;
        if (c.driverFails)
            Driver().FailNext(ERROR_GEN_FAILURE);  // the warm reset of the slot still in use

        EXPECT_NE(MainForm->SAMConnectCard(MainForm->SAMConnectBtn), 0u);
        EXPECT_EQ(SamLines(), (QStringList{c.line, ""}));
        ExpectSetHidden();
        EXPECT_EQ(MainForm->SAMHandles[0], handle);
        EXPECT_EQ(MainForm->SAMProtocols[0], protocol);
        MainForm->ReaderStates[0].szReader = listed;
    }
}

TEST_F(SamPageTest, ResponseIsLoggedSixteenBytesALine) {
    const auto all = Counting(33);
    struct Case {
        int length;
        QStringList rows;
    };
    const Case cases[] = {
        {2, {"01 02 "}},
        {16, {Hex(all, 0, 16), ""}},
        {0, {""}},
        {33, {Hex(all, 0, 16), Hex(all, 16, 16), "21 "}},
    };
    ConnectSam(SCARD_PROTOCOL_T1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        SamLog()->Clear();
        Driver().ClearRequests();
        sam->response = Counting(c.length);
        SetSamFields({"00", "84", "00", "00", "", "", "08"});
        MainForm->BitBtnSAMSendClick();

        QStringList expected{"Send Data (0x0005 bytes) : ", "00 84 00 00 08 ",
                             "Send Data To SAM Card Success",
                             "Receive Data : (0x" + IntToHex(c.length, 4) + " bytes) : "};
        expected += c.rows;
        expected += Blanks12;
        EXPECT_EQ(SamLines(), expected);
        EXPECT_TRUE(boxes.boxes.empty());
        // Slot byte, the send header with the SAM's protocol, then the command.
        const auto sent = Transmits();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0],
                  (std::vector<uint8_t>{0, 2, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x84, 0x00, 0x00, 0x08}));
        EXPECT_EQ(MainForm->SAMIoRequests[0].dwProtocol, 2u);
        EXPECT_EQ(MainForm->SAMIoRequests[0].cbPciLength, 8u);
    }
    EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(SamPageTest, FieldsBecomeTheCommandAsTyped) {
    struct Case {
        const char* name;
        uint32_t protocol;
        QStringList fields;
        std::vector<uint8_t> sent;
    };
    const Case cases[] = {
        {"fourBytes", 2, {"80", "CA", "9F", "7F"}, {0x80, 0xCA, 0x9F, 0x7F}},
        {"longHeaderFields", 2, {"123", "B0F", "0102", "AB9"}, {0x12, 0xB0, 0x01, 0xAB}},
        {"oddDataDropped", 2, {"00", "D6", "00", "00", "01", "ABC"}, {0, 0xD6, 0, 0, 1, 0xAB}},
        {"sevenCharacterLe",
         2,
         {"00", "B0", "00", "00", "", "", "0102030"},
         {0, 0xB0, 0, 0, 1, 2, 3}},
        {"hiddenLeUnderT0",
         1,
         {"00", "C0", "00", "00", "10", "", "20"},
         {0, 0xC0, 0, 0, 0x10, 0x20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectSam(c.protocol);
        SetSamFields(c.fields);
        MainForm->BitBtnSAMSendClick();
        ASSERT_EQ(sam->commands.size(), 1u);
        EXPECT_EQ(sam->commands[0], c.sent);
        EXPECT_EQ(sam->protocols[0], c.protocol);
        EXPECT_EQ(SamLines()[2], "Send Data To SAM Card Success");
    }
}

TEST_F(SamPageTest, InputErrorsShowABoxAndLogNothing) {
    struct Case {
        QStringList fields;
        const char* box;
    };
    const QString longData(2042, QLatin1Char('A'));  // 4 + 1021 bytes
    const Case cases[] = {
        {{"", "", "", ""}, "CLA Empty!"},
        {{"00", "", "", ""}, "INS Empty!"},
        {{"00", "A4", "", ""}, "P1 Empty!"},
        {{"00", "A4", "04", ""}, "P2 Empty!"},
        {{"0G", "", "", ""}, "INS Empty!"},
        {{"0", "A4", "04", "00"}, "CLA Input Error"},
        {{"00", "X4", "04", "00"}, "INS Input Error"},
        {{"00", "A4", "-4", "00"}, "P1 Input Error"},
        {{"00", "A4", "04", "0 "}, "P2 Input Error"},
        {{"00", "A4", "04", "00", "0Z"}, "Lc Input Error"},
        {{"00", "A4", "04", "00", "02", "11 2"}, "DATA Input Error"},
        {{"00", "A4", "04", "00", "02", "1122", "q0"}, "Le Input Error"},
        // Longer than the seven-character working area: refused, not cut.
        {{"00", "B0", "00", "00", "", "", "01020304"}, "Le Input Error"},
        {{"00", "B0", "00", "00", "", "", QString(5000, QLatin1Char('0'))}, "Le Input Error"},
        {{"00", "B0", "00", "00", "01020304"}, "Lc Input Error"},
        {{"00", "D6", "00", "00", "", longData}, "Command Too Long!"},
    };
    ConnectSam(SCARD_PROTOCOL_T1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.Clear();
        SetSamFields(c.fields);
        MainForm->BitBtnSAMSendClick();
        ASSERT_EQ(boxes.Texts(), QStringList{c.box});
        EXPECT_EQ(boxes.boxes[0].caption, "");
        EXPECT_TRUE(SamLines().isEmpty());
        EXPECT_TRUE(Transmits().empty());
        EXPECT_EQ(MainForm->SAMCLA->Text(), c.fields[0]);
    }
}

TEST_F(SamPageTest, FailingTransmitShowsTheBoxBeforeItsLine) {
    struct Case {
        const char* name;
        bool connected;
        std::function<void()> arrange;
        QStringList fields;
        QString sentLine;
        QString commandLine;
        QString failLine;
    };
    const QString data1020(2040, QLatin1Char('C'));
    const Case cases[] = {
        {"driverFails",
         true,
         [] { Driver().FailNext(ERROR_GEN_FAILURE); },
         {"00", "84", "00", "00", "", "", "08"},
         "Send Data (0x0005 bytes) : ",
         "00 84 00 00 08 ",
         "Send Data To SAM Card Fail, return code=0000000080100013"},
        {"notConnected",
         false,
         [] {},
         {"00", "84", "00", "00"},
         "Send Data (0x0004 bytes) : ",
         "00 84 00 00 ",
         "Send Data To SAM Card Fail, return code=0000000080100003"},
        // The page's buffer holds it; one request to the slot does not.
        {"longerThanTheSlotTakes",
         true,
         [] {},
         {"00", "D6", "00", "00", "", data1020},
         "Send Data (0x0400 bytes) : ",
         "",
         "Send Data To SAM Card Fail, return code=0000000080100004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connected)
            ConnectSam(SCARD_PROTOCOL_T1);
        else
            MainForm->SAMHandles[0] = 0;
        SamLog()->Clear();
        boxes.Clear();
        bool checked = false;
        boxes.WhileOpen = [&](const QString& text) {
            EXPECT_EQ(text, "Send Data Fail!");
            const QStringList open = SamLines();
            ASSERT_EQ(open.size(), 2);
            EXPECT_EQ(open[0], c.sentLine);
            if (!c.commandLine.isEmpty()) {
                EXPECT_EQ(open[1], c.commandLine);
            }
            EXPECT_EQ(MainForm->Busy, 0);
            checked = true;
        };
        c.arrange();
        SetSamFields(c.fields);
        MainForm->BitBtnSAMSendClick();
        boxes.WhileOpen = nullptr;

        EXPECT_TRUE(checked);
        EXPECT_EQ(boxes.Texts(), QStringList{"Send Data Fail!"});
        const QStringList lines = SamLines();
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[2], c.failLine);
        EXPECT_EQ(lines[3], Blanks12);
        EXPECT_EQ(MainForm->SAMCLA->Text(), c.fields[0]);
        if (c.connected) {
            EXPECT_FALSE(MainForm->BitBtnSAMSend->isHidden());
        }
    }
}

TEST_F(SamPageTest, DisconnectHidesTheSetWhateverTheCode) {
    struct Case {
        const char* name;
        bool connect;
        bool driverFails;
        const char* line;
    };
    const Case cases[] = {
        {"success", true, false, "Disconnect SAM0 Success"},
        {"driverFails", true, true, "Disconnect SAM0 Fail, return code=0000000080100013"},
        {"alreadyDisconnected", false, false, "Disconnect SAM0 Fail, return code=0000000080100003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connect) {
            ConnectSam(SCARD_PROTOCOL_T0);
            ASSERT_EQ(MainForm->LblSAMProtocol->Caption(), "Protocol: T0");
            ASSERT_FALSE(MainForm->SAMCLA->isHidden());
        }
        SamLog()->Clear();
        Driver().ClearRequests();
        if (c.driverFails) Driver().FailNext(ERROR_GEN_FAILURE);
        MainForm->SAMDisconnectBtn->click();

        EXPECT_EQ(SamLines(), (QStringList{c.line, ""}));
        ExpectSetHidden();
        EXPECT_EQ(MainForm->LblSAMProtocol->Caption(), "");
        // The entry keeps the handle given at connect.
        EXPECT_EQ(MainForm->SAMHandles[0], SAMHANDLE_TAG);
        const auto requests = Driver().Requests();
        if (c.connect) {
            // Disposition 3: the library powers the SAM down.
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].code, sim::SamDriver::kIoctlPower);
            EXPECT_EQ(requests[0].input, (std::vector<uint8_t>{0, 0, 0, 0, 0}));
        } else {
            EXPECT_TRUE(requests.empty());
        }
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// The page's own marks: Enter in any APDU field presses the page's next default button,
// Send, and Escape the page's cancel button, Disconnect SAM; the card is left alone.
TEST_F(SamPageTest, EnterInAnApduFieldSendsAndEscapeDisconnectsTheSam) {
    EXPECT_TRUE(MainForm->SAMDisconnectBtn->Cancel());
    ShowSamPage();
    ConnectSam(SCARD_PROTOCOL_T1);
    SetSamFields({"00", "84", "00", "00", "", "", "08"});
    cwrec::SetCardIn(true);
    cwrec::ClearCalls();
    TMaskEdit* const fields[] = {MainForm->SAMCLA, MainForm->SAMINS, MainForm->SAMP1,
                                 MainForm->SAMP2,  MainForm->SAMLc,  MainForm->SAMData,
                                 MainForm->SAMLe};
    size_t sent = 0;
    for (TMaskEdit* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus(Qt::TabFocusReason);
        PressKey(Qt::Key_Return);
        ASSERT_EQ(Transmits().size(), ++sent);
        EXPECT_EQ(sam->commands.back(), (std::vector<uint8_t>{0x00, 0x84, 0x00, 0x00, 0x08}));
    }
    EXPECT_FALSE(SamLines().contains("Connect SAM0 Success"));
    EXPECT_TRUE(cwrec::Calls().empty());  // neither Connect nor Disconnect of the card

    MainForm->SAMData->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(SamLines().mid(SamLines().size() - 2), (QStringList{"Disconnect SAM0 Success", ""}));
    ExpectSetHidden();
    EXPECT_TRUE(cwrec::Calls().empty());
}

TEST_F(SamPageTest, ClearEmptiesTheLog) {
    SamLog()->Append("x");
    SamLog()->Append("");
    MainForm->SAMClear->click();
    EXPECT_EQ(SamLog()->LineCount(), 0);
}

using SamField = TMaskEdit* TMainForm::*;

TEST_F(SamPageTest, TypingFillsAFieldAndMovesOn) {
    struct Case {
        SamField field;
        const char* typed;  // the focus stays until the last character
        SamField next;      // null: stays
    };
    const Case cases[] = {
        {&TMainForm::SAMCLA, "a0", &TMainForm::SAMINS},
        {&TMainForm::SAMINS, "84", &TMainForm::SAMP1},
        {&TMainForm::SAMP1, "00", &TMainForm::SAMP2},
        {&TMainForm::SAMP2, "00", &TMainForm::SAMLc},
        {&TMainForm::SAMLc, "000002", &TMainForm::SAMData},  // T=1: six characters
        {&TMainForm::SAMData, "11223344", nullptr},
        {&TMainForm::SAMLe, "0000", nullptr},
    };
    ConnectSam(SCARD_PROTOCOL_T1);
    ShowSamPage();
    for (const Case& c : cases) {
        TMaskEdit* edit = MainForm->*c.field;
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setFocus();
        const QString typed = c.typed;
        for (int i = 0; i < typed.size(); ++i) {
            EXPECT_TRUE(edit->hasFocus()) << i;
            QTest::keyClick(edit, typed[i].toLatin1());
        }
        EXPECT_EQ(edit->Text(), typed.toUpper());
        EXPECT_EQ(edit->Tag, typed.size());
        TMaskEdit* focused = c.next != nullptr ? MainForm->*c.next : edit;
        EXPECT_TRUE(focused->hasFocus());
    }

    // Under T=0 Lc moves on at its second character.
    ConnectSam(SCARD_PROTOCOL_T0);
    ShowSamPage();
    MainForm->SAMLc->SetText("");
    MainForm->SAMLc->setFocus();
    QTest::keyClick(MainForm->SAMLc, '0');
    EXPECT_TRUE(MainForm->SAMLc->hasFocus());
    QTest::keyClick(MainForm->SAMLc, '8');
    EXPECT_TRUE(MainForm->SAMData->hasFocus());

    // Two characters at once (a paste, the program) do not move the focus.
    MainForm->SAMCLA->SetText("");
    MainForm->SAMCLA->setFocus();
    MainForm->SAMCLA->SetText("00");
    EXPECT_TRUE(MainForm->SAMCLA->hasFocus());
    EXPECT_EQ(MainForm->SAMCLA->Tag, 2);
}

TEST_F(SamPageTest, BackspaceInAnEmptyFieldStepsBack) {
    struct Case {
        SamField field;
        SamField previous;  // null: stays
    };
    const Case cases[] = {
        {&TMainForm::SAMCLA, nullptr},
        {&TMainForm::SAMINS, &TMainForm::SAMCLA},
        {&TMainForm::SAMP1, &TMainForm::SAMINS},
        {&TMainForm::SAMP2, &TMainForm::SAMP1},
        {&TMainForm::SAMLc, &TMainForm::SAMP2},
        {&TMainForm::SAMData, &TMainForm::SAMLc},
        {&TMainForm::SAMLe, &TMainForm::SAMData},
    };
    ConnectSam(SCARD_PROTOCOL_T1);
    ShowSamPage();
    for (const Case& c : cases) {
        TMaskEdit* edit = MainForm->*c.field;
        SCOPED_TRACE(edit->objectName().toStdString());
        // A non-empty field only deletes.
        edit->SetText("1");
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->Text(), "");
        EXPECT_TRUE(edit->hasFocus());
        // Now empty: the key steps back.
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_TRUE((c.previous != nullptr ? MainForm->*c.previous : edit)->hasFocus());
    }
}

TEST_F(SamPageTest, LeavingAFieldWithOneCharacterAddsTheLeadingZero) {
    struct Case {
        SamField field;
        void (TMainForm::*exit)();
    };
    const Case cases[] = {
        {&TMainForm::SAMCLA, &TMainForm::SAMCLAExit},
        {&TMainForm::SAMINS, &TMainForm::SAMINSExit},
        {&TMainForm::SAMP1, &TMainForm::SAMP1Exit},
        {&TMainForm::SAMP2, &TMainForm::SAMP2Exit},
        {&TMainForm::SAMLc, &TMainForm::SAMLcExit},
        {&TMainForm::SAMData, &TMainForm::SAMDataExit},
        {&TMainForm::SAMLe, &TMainForm::SAMLeExit},
    };
    for (const Case& c : cases) {
        TMaskEdit* edit = MainForm->*c.field;
        SCOPED_TRACE(edit->objectName().toStdString());
        for (const auto& [before, after] :
             {std::pair<QString, QString>{"7", "07"}, {"", ""}, {"123", "123"}, {"AB", "AB"}}) {
            edit->SetText(before);
            (MainForm->*c.exit)();
            EXPECT_EQ(edit->Text(), after);
            EXPECT_EQ(edit->Tag, after.size());  // the change handler saw the new text
        }
    }

    // The real focus change runs it too, and the completed byte is what is sent.
    ConnectSam(SCARD_PROTOCOL_T1);
    ShowSamPage();
    SetSamFields({"", "84", "00", "00", "", "", "08"});
    MainForm->SAMCLA->setFocus();
    QTest::keyClick(MainForm->SAMCLA, '5');
    MainForm->SAMLe->setFocus();
    EXPECT_EQ(MainForm->SAMCLA->Text(), "05");
    MainForm->BitBtnSAMSendClick();
    ASSERT_EQ(sam->commands.size(), 1u);
    EXPECT_EQ(sam->commands[0], (std::vector<uint8_t>{0x05, 0x84, 0x00, 0x00, 0x08}));
}

}  // namespace
