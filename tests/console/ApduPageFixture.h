// The twin APDU pages, the "CPU card" page and the SAM page, for the tests they share and for
// their own: each page described by its components and its texts, and driven over the road its
// commands take (the recording card library; the real SAM library over the simulated slot
// driver).
#pragma once

#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HexText.h"
#include "LifelongDriver.h"
#include "RecordedConsole.h"
#include "SamDriver.h"

namespace apdutest {

inline const QString Blanks12(12, QLatin1Char(' '));

// The bytes 1, 2, ... n.
inline std::vector<uint8_t> Counting(int n) {
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    return bytes;
}

inline QString Hex(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return QString::fromStdString(BytesToHexText(bytes.data() + from, static_cast<int32_t>(count)));
}

// The next widget that Tab reaches.
inline QWidget* NextTabStop(QWidget* widget) {
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
}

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

// How a page's commands reach the card.
enum class Road {
    CardLibrary,  // the "CPU card" page: the card library, here its recording double
    SamLibrary,   // the SAM page: the SAM library over the simulated slot driver
};

// One of the seven entry fields, CLA to Le, as one page has it.
struct PageField {
    TMaskEdit* TMainForm::*field;
    const char* name;
    const char* label;
    int maxLength;  // as the page is built
    void (TMainForm::*exit)();
};

constexpr size_t FieldCount = 7;

struct ApduPage {
    const char* name;
    Road road;
    TTabSheet* TMainForm::*sheet;
    PageField fields[FieldCount];
    TLabel* TMainForm::*protocolCaption;
    TBitBtn* TMainForm::*before;  // the button before CLA in the tab order; null: none
    TBitBtn* TMainForm::*send;
    TMemo* TMainForm::*log;
    TBitBtn* TMainForm::*clear;
    TMemo* TMainForm::*otherLog;  // the twin page's
    const char* success;
    const char* failureBox;
    const char* failurePrefix;  // before the code's sixteen digits
    int busyWhileSending;       // what Busy holds while the transmit runs and its box is up
};

// A page in a test's name and failure messages.
inline void PrintTo(const ApduPage* page, std::ostream* out) {
    *out << page->name;
}

// A command as it reached the card, with the protocol and length of its send header.
struct Received {
    std::vector<uint8_t> command;
    uint32_t protocol;
    uint32_t pciLength;
};

class ApduPageTest : public ConsoleTest {
  protected:
    explicit ApduPageTest(const ApduPage& described) : page(described) {}

    // One SAM slot driver for the whole run: the library keeps its channels open until unload.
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

    TMaskEdit* FieldAt(size_t index) const { return MainForm->*page.fields[index].field; }
    TMemo* PageLog() const { return MainForm->*page.log; }
    QStringList PageLines() const { return PageLog()->Lines(); }
    TBitBtn* SendButton() const { return MainForm->*page.send; }
    TBitBtn* ClearButton() const { return MainForm->*page.clear; }

    void SetFields(const QStringList& texts) const {
        for (size_t i = 0; i < FieldCount; ++i) {
            const qsizetype at = static_cast<qsizetype>(i);
            FieldAt(i)->SetText(at < texts.size() ? texts[at] : QString());
        }
    }

    // The page in front, in the active window, where keys reach it.
    void ShowPage() const {
        MainForm->PageCtrl->SetActivePage(MainForm->*page.sheet);
        MainForm->show();
        MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    }

    // Send, as its button's click runs it; the "CPU card" page also reports the outcome.
    void Send(bool succeeds) const {
        if (page.road == Road::CardLibrary) {
            EXPECT_EQ(MainForm->SendApdu(), succeeds);
        } else {
            MainForm->BitBtnSAMSendClick();
        }
    }

    // The page's card connected with `protocol`, the log and what was sent cleared.
    void Connect(uint32_t protocol) {
        if (page.road == Road::CardLibrary)
            ConnectCard(protocol);
        else
            ConnectSam(protocol);
    }

    // The card's next answers.
    void Answer(const std::vector<uint8_t>& response) {
        if (page.road == Road::CardLibrary)
            cwrec::script().response = response;
        else
            sam->response = response;
    }

    // The next transmit fails; returns the code's sixteen digits as the page logs them.
    QString FailNextTransmit() const {
        if (page.road == Road::CardLibrary) {
            cwrec::FailNext(cwrec::Ord::Transmit, CW_W_REMOVED_CARD);
            return "0000000080100069";
        }
        Driver().FailNext(ERROR_GEN_FAILURE);
        return "0000000080100013";  // SCARD_F_COMM_ERROR
    }

    void ForgetReceived() const {
        cwrec::ClearCalls();
        Driver().ClearRequests();
        if (sam) {
            sam->commands.clear();
            sam->protocols.clear();
        }
    }

    // The commands that reached the card since the last connect or ForgetReceived.
    std::vector<Received> ReceivedCommands() const {
        std::vector<Received> received;
        if (page.road == Road::CardLibrary) {
            for (const cwrec::Call& call : cwrec::CallsOf(cwrec::Ord::Transmit))
                received.push_back({call.data, call.sendPci.dwProtocol, call.sendPci.cbPciLength});
            return received;
        }
        // Each request to the slot driver: the slot byte, the send header, the command; the SAM
        // itself gets the command under the header's protocol.
        for (const std::vector<uint8_t>& input : Transmits()) {
            EXPECT_GE(input.size(), 9u);
            if (input.size() < 9) continue;
            EXPECT_EQ(input[0], 0u) << "slot";
            received.push_back({std::vector<uint8_t>(input.begin() + 9, input.end()),
                                Le32At(input, 1), Le32At(input, 5)});
        }
        EXPECT_EQ(sam->commands.size(), received.size());
        for (size_t i = 0; i < received.size() && i < sam->commands.size(); ++i) {
            EXPECT_EQ(sam->commands[i], received[i].command);
            EXPECT_EQ(sam->protocols[i], received[i].protocol);
        }
        return received;
    }

    // The page's request block, which the transmit used as its send header.
    Received RequestBlock() const {
        if (page.road == Road::CardLibrary) {
            const CW_IO_REQUEST& request = MainForm->IoRequests[MainForm->SelectedReader];
            return {{}, request.dwProtocol, request.cbPciLength};
        }
        const ZOR_IO_REQUEST& request = MainForm->SAMIoRequests[MainForm->SelectedReader];
        return {{}, request.dwProtocol, request.cbPciLength};
    }

    // The "CPU card" page's road: a card taken out, seen gone, and one with `protocol` put in
    // and connected by tracking.
    void ConnectCard(uint32_t protocol) {
        if (MainForm->CardConnected == 1) {
            MainForm->DisconnectButtonClick();
            cwrec::SetCardIn(false);
            MainForm->ConnectTimerTimer();
            MainForm->ConnectTimerTimer();
        }
        ConnectByTick(protocol);
        Log()->Clear();
        cwrec::ClearCalls();
    }

    // The SAM page's road: a SAM that speaks only `protocol`, connected through the page.
    void ConnectSam(uint32_t protocol) {
        InsertSam(protocol);
        ZorDisconnectToSAM(SAMHANDLE_TAG, SCARD_LEAVE_CARD);
        ASSERT_EQ(MainForm->SAMConnectCard(MainForm->SAMConnectBtn), 0u);
        MainForm->SAMRespon->Clear();
        Driver().ClearRequests();
    }

    void InsertSam(uint32_t protocols) {
        sam = std::make_shared<ScriptedSam>(protocols);
        ASSERT_TRUE(Driver().Insert(0, sam));
    }

    // The transmit requests the slot driver saw.
    static std::vector<std::vector<uint8_t>> Transmits() {
        std::vector<std::vector<uint8_t>> sent;
        for (const auto& r : Driver().Requests())
            if (r.code == sim::SamDriver::kIoctlTransmit) sent.push_back(r.input);
        return sent;
    }

    const ApduPage& page;
    std::shared_ptr<ScriptedSam> sam;

  private:
    static uint32_t Le32At(const std::vector<uint8_t>& bytes, size_t at) {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 |
               static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
};

using M = TMainForm;

inline const ApduPage CpuCardPage = {
    "CpuCard",
    Road::CardLibrary,
    &M::SCardSheet,
    {{&M::CLA, "CLA", "CLALabel", 0, &M::CLAExit},
     {&M::INS, "INS", "INSLabel", 2, &M::INSExit},
     {&M::P1, "P1", "P1Label", 2, &M::P1Exit},
     {&M::P2, "P2", "P2Label", 2, &M::P2Exit},
     {&M::Lc, "Lc", "LC_P3Label", 6, &M::LcExit},
     {&M::DATA, "DATA", "DATALabel", 0, &M::DATAExit},
     {&M::Le, "Le", "LeLabel", 6, &M::LeExit}},
    &M::ProtocolCaption,
    nullptr,
    &M::SCardSend,
    &M::ScardRespon,
    &M::ScardClear,
    &M::SAMRespon,
    "Send Data Success",
    "Send Data To Card Fail!",
    "Send Data Fail, return code=0x",
    1,
};

// On the SAM page the label of P1 is the component LblSAMP2, and that of P2 LblSAMP1.
inline const ApduPage SamPage = {
    "Sam",
    Road::SamLibrary,
    &M::SamSheet,
    {{&M::SAMCLA, "SAMCLA", "LblSAMCLA", 0, &M::SAMCLAExit},
     {&M::SAMINS, "SAMINS", "LblSAMINS", 0, &M::SAMINSExit},
     {&M::SAMP1, "SAMP1", "LblSAMP2", 0, &M::SAMP1Exit},
     {&M::SAMP2, "SAMP2", "LblSAMP1", 0, &M::SAMP2Exit},
     {&M::SAMLc, "SAMLc", "LblSAMLc", 6, &M::SAMLcExit},
     {&M::SAMData, "SAMData", "LblSAMData", 0, &M::SAMDataExit},
     {&M::SAMLe, "SAMLe", "LblSAMLe", 0, &M::SAMLeExit}},
    &M::LblSAMProtocol,
    &M::SAMDisconnectBtn,
    &M::BitBtnSAMSend,
    &M::SAMRespon,
    &M::SAMClear,
    &M::ScardRespon,
    "Send Data To SAM Card Success",
    "Send Data Fail!",
    "Send Data To SAM Card Fail, return code=",
    0,
};

}  // namespace apdutest
