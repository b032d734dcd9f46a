// The SAM page's own cases, over the real SAM library and the simulated SAM slot driver: its
// buttons and the set hidden until connected, connect and its layouts, what the slot refuses,
// disconnect, and its keys. What it shares with the "CPU card" page is in ApduPagesTest.cpp.
#include <QTest>

#include <initializer_list>

#include "ApduPageFixture.h"

namespace {

using namespace apdutest;

std::vector<uint8_t> Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

class SamPageTest : public ApduPageTest {
  protected:
    SamPageTest() : ApduPageTest(SamPage) {}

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
};

TEST_F(SamPageTest, PageHasItsComponentsHiddenUntilConnected) {
    EXPECT_EQ(NextTabStop(MainForm->SAMConnectBtn), MainForm->SAMDisconnectBtn);
    EXPECT_EQ(MainForm->SAMConnectBtn->text(), "Connect S&AM");
    EXPECT_EQ(MainForm->SAMDisconnectBtn->text(), "Disconnect SA&M");
    EXPECT_TRUE(MainForm->SAMConnectBtn->isDefault());
    EXPECT_TRUE(MainForm->BitBtnSAMSend->isDefault());
    ExpectSetHidden();
    for (QWidget* w :
         std::initializer_list<QWidget*>{MainForm->SAMConnectBtn, MainForm->SAMDisconnectBtn,
                                         MainForm->SAMRespon, MainForm->SAMClear})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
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
    ShowPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        PageLog()->Clear();
        Driver().ClearRequests();
        MainForm->SAMCLA->clearFocus();
        ZorDisconnectToSAM(SAMHANDLE_TAG, SCARD_LEAVE_CARD);
        // The cold reset's reply is not read; the protocol selection reports the value.
        Driver().ReplyNext({});
        Driver().ReplyNext(Le32(c.reported));
        MainForm->SAMConnectBtn->click();

        EXPECT_EQ(PageLines(), (QStringList{"Connect SAM0 Success", ""}));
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
        EXPECT_EQ(PageLines(), (QStringList{c.line, ""}));
        ExpectSetHidden();
        EXPECT_EQ(MainForm->SAMHandles[0], handle);
        EXPECT_EQ(MainForm->SAMProtocols[0], protocol);
        MainForm->ReaderStates[0].szReader = listed;
    }
}

// An Lc or Le text longer than the seven-character working area is refused, not cut.
TEST_F(SamPageTest, LengthLongerThanTheWorkingAreaIsRefused) {
    struct Case {
        QStringList fields;
        const char* box;
    };
    const Case cases[] = {
        {{"00", "B0", "00", "00", "", "", "01020304"}, "Le Input Error"},
        {{"00", "B0", "00", "00", "", "", QString(5000, QLatin1Char('0'))}, "Le Input Error"},
        {{"00", "B0", "00", "00", "01020304"}, "Lc Input Error"},
    };
    ConnectSam(SCARD_PROTOCOL_T1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.Clear();
        SetFields(c.fields);
        MainForm->BitBtnSAMSendClick();
        ASSERT_EQ(boxes.Texts(), QStringList{c.box});
        EXPECT_EQ(boxes.boxes[0].caption, "");
        EXPECT_TRUE(PageLines().isEmpty());
        EXPECT_TRUE(Transmits().empty());
        EXPECT_EQ(MainForm->SAMCLA->Text(), c.fields[0]);
    }
}

// A transmit the SAM library refuses, without a connection or with more than one request to the
// slot takes, fails as one the slot driver fails: its box first, then its line.
TEST_F(SamPageTest, TransmitRefusedWithoutAConnectionOrPastTheSlotFailsAsAnyTransmit) {
    struct Case {
        const char* name;
        bool connected;
        QStringList fields;
        QString sentLine;
        QString commandLine;
        QString failLine;
    };
    const QString data1020(2040, QLatin1Char('C'));
    const Case cases[] = {
        {"notConnected",
         false,
         {"00", "84", "00", "00"},
         "Send Data (0x0004 bytes) : ",
         "00 84 00 00 ",
         "Send Data To SAM Card Fail, return code=0000000080100003"},
        // The page's buffer holds it; one request to the slot does not.
        {"longerThanTheSlotTakes",
         true,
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
        PageLog()->Clear();
        boxes.Clear();
        bool checked = false;
        boxes.WhileOpen = [&](const QString& text) {
            EXPECT_EQ(text, "Send Data Fail!");
            const QStringList open = PageLines();
            ASSERT_EQ(open.size(), 2);
            EXPECT_EQ(open[0], c.sentLine);
            if (!c.commandLine.isEmpty()) {
                EXPECT_EQ(open[1], c.commandLine);
            }
            EXPECT_EQ(MainForm->Busy, 0);
            checked = true;
        };
        SetFields(c.fields);
        MainForm->BitBtnSAMSendClick();
        boxes.WhileOpen = nullptr;

        EXPECT_TRUE(checked);
        EXPECT_EQ(boxes.Texts(), QStringList{"Send Data Fail!"});
        const QStringList lines = PageLines();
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
        PageLog()->Clear();
        Driver().ClearRequests();
        if (c.driverFails) Driver().FailNext(ERROR_GEN_FAILURE);
        MainForm->SAMDisconnectBtn->click();

        EXPECT_EQ(PageLines(), (QStringList{c.line, ""}));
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
    ShowPage();
    ConnectSam(SCARD_PROTOCOL_T1);
    SetFields({"00", "84", "00", "00", "", "", "08"});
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
    EXPECT_FALSE(PageLines().contains("Connect SAM0 Success"));
    EXPECT_TRUE(cwrec::Calls().empty());  // neither Connect nor Disconnect of the card

    MainForm->SAMData->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(PageLines().mid(PageLines().size() - 2),
              (QStringList{"Disconnect SAM0 Success", ""}));
    ExpectSetHidden();
    EXPECT_TRUE(cwrec::Calls().empty());
}

using SamField = TMaskEdit* TMainForm::*;

}  // namespace
