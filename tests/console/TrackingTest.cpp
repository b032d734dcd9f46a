// Card tracking of the selected reader: the tick's state table, connect, disconnect, Get Info.
#include <QApplication>
#include <QTest>

#include "RecordedConsole.h"

namespace {

using cwrec::Ord;
using cwrec::script;

uint64_t Address(const void* pointer) {
    return uint64_t(uintptr_t(pointer));
}

TEST_F(ConsoleTest, TickMakesTheStatusAndConnectCallsForTheSelectedReader) {
    cwrec::SetReaders({"ZORVANE QV480ZN 0", "VANTU 340 1"});
    Start();
    SelectDlg->RdoGupSelectReader->SetItemIndex(1);
    SelectDlg->OKButtonClick();
    cwrec::ClearCalls();
    Log()->Clear();
    cwrec::SetCardIn(true);
    MainForm->ConnectTimerTimer();

    const auto status = cwrec::CallsOf(Ord::GetStatusChange);
    ASSERT_EQ(status.size(), 2u);  // the tick's poll and the connect's
    for (const auto& call : status) {
        EXPECT_EQ(call.args, (std::vector<uint64_t>{script().context, 0xFFFFFFFFu,
                                                    Address(&MainForm->ReaderStates[1]), 1}));
        ASSERT_EQ(call.states.size(), 1u);
        EXPECT_EQ(call.states[0].dwCurrentState, 0u);
        EXPECT_EQ(call.stateReaders[0], "VANTU 340 1");
    }
    const auto connect = cwrec::CallsOf(Ord::Connect);
    ASSERT_EQ(connect.size(), 1u);
    EXPECT_EQ(connect[0].args,
              (std::vector<uint64_t>{script().context, Address(MainForm->ReaderStates[1].szReader),
                                     2, 3, Address(&MainForm->CardHandles[1]),
                                     Address(&MainForm->ActiveProtocols[1])}));
    EXPECT_EQ(connect[0].reader, "VANTU 340 1");
    EXPECT_EQ(MainForm->CardHandles[1], script().cardHandle);
    EXPECT_EQ(MainForm->CardHandles[0], 0u);
    EXPECT_EQ(Lines(), (QStringList{"Connect Success", ""}));
    EXPECT_FALSE(MainForm->ConnectBtn->isEnabled());
    EXPECT_TRUE(MainForm->DisconnectButton->isEnabled());

    cwrec::ClearCalls();
    MainForm->DisconnectButtonClick();
    ASSERT_EQ(cwrec::Ordinals(), std::vector<Ord>{Ord::Disconnect});
    EXPECT_EQ(cwrec::Calls()[0].args, (std::vector<uint64_t>{script().cardHandle, 3}));
}

// One tick from each tracking state.
struct TickCase {
    const char* name;
    uint8_t wait, present, connected;
    bool cardIn;
    uint32_t connectResult;
    uint8_t wantWait, wantPresent, wantConnected;
    int window;  // 0 hidden, 1 insert picture, 2 eject picture
    QStringList lines;
    int connectCalls;
    bool connectBtnEnabled;
    int32_t retries, wantRetries;  // ConnectRetries before and after the tick
};

class TrackingTick : public ConsoleTest, public ::testing::WithParamInterface<TickCase> {};

void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(TrackingTick, MovesBetweenTheTrackingStates) {
    const TickCase& c = GetParam();
    StartWithOneReader();
    MainForm->WaitForCard = c.wait;
    MainForm->CardPresent = c.present;
    MainForm->CardConnected = c.connected;
    MainForm->ConnectBtn->setEnabled(false);
    MainForm->ConnectRetries = c.retries;
    cwrec::SetCardIn(c.cardIn);
    cwrec::SetResult(Ord::Connect, c.connectResult);
    MainForm->ConnectTimerTimer();

    EXPECT_EQ(MainForm->ConnectRetries, c.wantRetries);

    EXPECT_EQ(MainForm->WaitForCard, c.wantWait);
    EXPECT_EQ(MainForm->CardPresent, c.wantPresent);
    EXPECT_EQ(MainForm->CardConnected, c.wantConnected);
    EXPECT_EQ(CardStatusDlg->Visible(), c.window != 0);
    if (c.window != 0) {
        EXPECT_EQ(!CardStatusDlg->ImgInsertCard->isHidden(), c.window == 1);
        EXPECT_EQ(!CardStatusDlg->ImgEjectCard->isHidden(), c.window == 2);
    }
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(int(cwrec::CallsOf(Ord::Connect).size()), c.connectCalls);
    EXPECT_TRUE(cwrec::CallsOf(Ord::Disconnect).empty());
    EXPECT_EQ(MainForm->ConnectBtn->isEnabled(), c.connectBtnEnabled);
}

const QStringList connected{"Connect Success", ""};

INSTANTIATE_TEST_SUITE_P(
    States, TrackingTick,
    ::testing::Values(
        TickCase{"waitingStaysWaiting", 1, 0, 0, false, 0, 1, 0, 0, 1, {}, 0, false, 2, 0},
        TickCase{"waitingFindsCardAndConnects", 1, 0, 0, true, 0, 1, 1, 1, 0, connected, 1, false,
                 2, 0},
        TickCase{"waitingFindsCardConnectFails",
                 1,
                 0,
                 0,
                 true,
                 CW_E_SHARING_VIOLATION,
                 1,
                 1,
                 0,
                 0,
                 {"Connect Fail"},
                 1,
                 false,
                 1,
                 2},
        TickCase{"cardInConnects", 1, 1, 0, true, 0, 1, 1, 1, 0, connected, 1, false, 2, 0},
        TickCase{"cardInConnectFailsLastTry",
                 1,
                 1,
                 0,
                 true,
                 CW_E_SHARING_VIOLATION,
                 1,
                 1,
                 0,
                 0,
                 {"Connect Fail"},
                 1,
                 false,
                 2,
                 3},
        TickCase{"cardInGivenUp", 1, 1, 0, true, 0, 1, 1, 0, 0, {}, 0, false, 3, 3},
        TickCase{"connectedStays", 1, 1, 1, true, 0, 1, 1, 1, 0, {}, 0, false, 2, 2},
        TickCase{"connectedCardRemoved", 1, 1, 1, false, 0, 1, 0, 0, 1, {}, 0, false, 2, 0},
        TickCase{"removalWaitsWhileCardIn", 0, 1, 0, true, 0, 0, 1, 0, 2, {}, 0, false, 2, 0},
        TickCase{"removalCardTakenOut", 0, 1, 0, false, 0, 1, 0, 0, 0, {}, 0, true, 2, 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ConsoleTest, ThreeConnectFailsAndNoMoreUntilTheCardIsOut) {
    StartWithOneReader();
    cwrec::SetCardIn(true);
    cwrec::SetResult(Ord::Connect, CW_E_PROTO_MISMATCH);
    for (int i = 0; i < 6; ++i) MainForm->ConnectTimerTimer();
    EXPECT_EQ(Lines(), (QStringList{"Connect Fail", "Connect Fail", "Connect Fail"}));
    EXPECT_EQ(cwrec::CallsOf(Ord::Connect).size(), 3u);
    EXPECT_EQ(MainForm->ConnectRetries, 3);

    // Connect pressed: no attempt, but the failure is written with its empty line.
    Log()->Clear();
    MainForm->ConnectBtnClick();
    EXPECT_EQ(Lines(), (QStringList{"Connect Fail", ""}));
    EXPECT_EQ(cwrec::CallsOf(Ord::Connect).size(), 3u);

    // Out and in again: tracking tries once more, and connects.
    cwrec::SetCardIn(false);
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->ConnectRetries, 0);
    cwrec::SetResult(Ord::Connect, 0);
    cwrec::SetCardIn(true);
    Log()->Clear();
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(Lines(), connected);
    EXPECT_EQ(cwrec::CallsOf(Ord::Connect).size(), 4u);
}

TEST_F(ConsoleTest, CardRemovedWhileConnectedIsNotDisconnected) {
    StartWithOneReader();
    ConnectByTick();
    Log()->Clear();
    cwrec::ClearCalls();
    cwrec::SetCardIn(false);
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->CardConnected, 0);
    EXPECT_TRUE(cwrec::CallsOf(Ord::Disconnect).empty());
    EXPECT_EQ(MainForm->CardHandles[0], script().cardHandle);
    EXPECT_TRUE(CardStatusDlg->Visible());
    EXPECT_FALSE(CardStatusDlg->ImgInsertCard->isHidden());
    EXPECT_TRUE(CardStatusDlg->ImgEjectCard->isHidden());
    EXPECT_FALSE(MainForm->ConnectBtn->isEnabled());
    EXPECT_TRUE(MainForm->DisconnectButton->isEnabled());

    MainForm->DisconnectButtonClick();
    EXPECT_TRUE(cwrec::CallsOf(Ord::Disconnect).empty());
    EXPECT_TRUE(Lines().isEmpty());

    cwrec::SetCardIn(true);
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(Lines(), connected);
    EXPECT_EQ(MainForm->CardConnected, 1);
    EXPECT_FALSE(CardStatusDlg->Visible());
}

TEST_F(ConsoleTest, DisconnectWithTheCardLeftInAsksForItsRemoval) {
    StartWithOneReader();
    ConnectByTick();
    Log()->Clear();
    MainForm->DisconnectButton->click();
    EXPECT_EQ(Lines(), (QStringList{"Disconnect Card Success", ""}));
    EXPECT_TRUE(MainForm->ConnectBtn->isEnabled());
    EXPECT_FALSE(MainForm->DisconnectButton->isEnabled());
    EXPECT_EQ(MainForm->WaitForCard, 0);

    MainForm->ConnectTimerTimer();
    EXPECT_TRUE(CardStatusDlg->Visible());
    EXPECT_FALSE(CardStatusDlg->ImgEjectCard->isHidden());
    EXPECT_TRUE(CardStatusDlg->ImgInsertCard->isHidden());

    // With Auto Connect ticked, Connect waits for the reader to be found empty.
    cwrec::ClearCalls();
    MainForm->ConnectBtnClick();
    EXPECT_TRUE(cwrec::CallsOf(Ord::Connect).empty());
    EXPECT_EQ(MainForm->CardConnected, 0);

    cwrec::SetCardIn(false);
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->WaitForCard, 1);
    EXPECT_FALSE(CardStatusDlg->Visible());
    MainForm->ConnectTimerTimer();
    EXPECT_FALSE(CardStatusDlg->ImgInsertCard->isHidden());
    cwrec::SetCardIn(true);
    Log()->Clear();
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(Lines(), connected);
}

TEST_F(ConsoleTest, ConnectWithoutAutoConnectRearmsAfterADisconnect) {
    StartWithOneReader();
    ConnectByTick();
    MainForm->DisconnectButtonClick();
    MainForm->AutoConnectClick();
    ASSERT_FALSE(MainForm->AutoConnect->Checked());
    Log()->Clear();
    MainForm->ConnectBtnClick();
    EXPECT_EQ(MainForm->CardConnected, 1);
    EXPECT_EQ(Lines(), connected);
}

TEST_F(ConsoleTest, FailedDisconnectKeepsTheCardConnected) {
    StartWithOneReader();
    ConnectByTick();
    Log()->Clear();
    cwrec::FailNext(Ord::Disconnect, CW_E_INVALID_HANDLE);
    MainForm->DisconnectButtonClick();
    EXPECT_EQ(Lines(), (QStringList{"Disconnect Card Fail, return code=0x0000000080100003", ""}));
    EXPECT_EQ(MainForm->CardConnected, 1);
    EXPECT_EQ(MainForm->WaitForCard, 1);
    EXPECT_FALSE(MainForm->DisconnectButton->isEnabled());
    EXPECT_TRUE(MainForm->ConnectBtn->isEnabled());
}

TEST_F(ConsoleTest, FailedStatusCallLeavesTheFlags) {
    StartWithOneReader();
    ConnectByTick();
    cwrec::SetCardIn(false);
    cwrec::SetResult(Ord::GetStatusChange, CW_E_TIMEOUT);
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->CardConnected, 1);
    EXPECT_EQ(MainForm->CardPresent, 1);
    EXPECT_FALSE(MainForm->RefreshCardStatus());
}

// The layout the connect sets, by bit (tracking) and by whole value (Connect pressed).
struct ProtocolCase {
    uint32_t protocol;
    bool byButton;
    const char* label;
    int layout;  // 0 untouched, 1 T=0, 2 T=1
};

class ConnectLayout : public ConsoleTest, public ::testing::WithParamInterface<ProtocolCase> {};

void PrintTo(const ProtocolCase& c, std::ostream* os) {
    *os << "protocol " << c.protocol << (c.byButton ? " by Connect" : " by tracking");
}

TEST_P(ConnectLayout, FollowsTheActiveProtocol) {
    const ProtocolCase& c = GetParam();
    StartWithOneReader();
    MainForm->PageCtrl->SetActivePage(MainForm->SamSheet);
    // A layout to tell "untouched" from both: T=0 label text with the T=1 length.
    MainForm->LC_P3Label->SetCaption("untouched");
    MainForm->Lc->SetMaxLength(5);
    script().activeProtocol = c.protocol;
    cwrec::SetCardIn(true);
    if (c.byButton) {
        MainForm->AutoConnectClick();  // untick: the button connects
        MainForm->ConnectBtnClick();
    } else {
        MainForm->ConnectTimerTimer();
    }
    ASSERT_EQ(MainForm->CardConnected, 1);
    EXPECT_EQ(MainForm->Protocol->Caption(), c.label);
    const char* lcLabel[] = {"untouched", "P&3:", "&Lc:"};
    const int lcMax[] = {5, 2, 6};
    EXPECT_EQ(MainForm->LC_P3Label->Caption(), lcLabel[c.layout]);
    EXPECT_EQ(MainForm->Lc->MaxLength(), lcMax[c.layout]);
    if (c.layout != 0) {
        EXPECT_EQ(MainForm->Le->isHidden(), c.layout == 1);
        EXPECT_EQ(MainForm->LeLabel->isHidden(), c.layout == 1);
        EXPECT_EQ(MainForm->PageCtrl->ActivePage(), MainForm->SCardSheet);
    } else {
        EXPECT_EQ(MainForm->PageCtrl->ActivePage(), MainForm->SamSheet);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, ConnectLayout,
    ::testing::Values(ProtocolCase{1, false, "T=0", 1}, ProtocolCase{2, false, "T=1", 2},
                      ProtocolCase{3, false, "T=0", 1}, ProtocolCase{0x10, false, "Memory Card", 0},
                      ProtocolCase{0x20, false, "", 0}, ProtocolCase{1, true, "T0", 1},
                      ProtocolCase{2, true, "T1", 2}, ProtocolCase{3, true, "", 0},
                      ProtocolCase{0x10, true, "Memory Card", 0}, ProtocolCase{0, true, "", 0}));

TEST_F(ConsoleTest, ChoosingAnotherReaderKeepsTheFlags) {
    cwrec::SetReaders({"A 0", "B 1"});
    Start();
    SelectDlg->OKButtonClick();
    script().eventStateOf["A 0"] = CW_STATE_PRESENT;
    script().eventStateOf["B 1"] = CW_STATE_PRESENT;
    MainForm->ConnectTimerTimer();
    ASSERT_EQ(MainForm->CardConnected, 1);

    // The new reader holds a card: nothing is connected for it while the flag is set.
    MainForm->SelectBtnClick();
    SelectDlg->RdoGupSelectReader->SetItemIndex(1);
    SelectDlg->OKButtonClick();
    cwrec::ClearCalls();
    MainForm->ConnectTimerTimer();
    EXPECT_TRUE(cwrec::CallsOf(Ord::Connect).empty());
    EXPECT_TRUE(cwrec::CallsOf(Ord::Disconnect).empty());

    // Empty: the next tick clears the flag, the first card is not disconnected.
    script().eventStateOf["B 1"] = CW_STATE_EMPTY;
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->CardConnected, 0);
    EXPECT_TRUE(cwrec::CallsOf(Ord::Disconnect).empty());
}

TEST_F(ConsoleTest, GetInfoShowsTheReaderTypeOrTheFailure) {
    StartWithOneReader();
    cwrec::FailNext(Ord::GetReaderType, CW_E_INVALID_HANDLE);
    MainForm->GetRdrType->click();
    ASSERT_EQ(cwrec::CallsOf(Ord::GetReaderType).size(), 1u);
    const auto first = cwrec::CallsOf(Ord::GetReaderType)[0];
    EXPECT_EQ(first.args, (std::vector<uint64_t>{0, Address(MainForm->ReaderType),
                                                 Address(&MainForm->ReaderTypeLength)}));
    EXPECT_EQ(first.lengthIn, 16u);
    EXPECT_EQ(boxes.Texts(), QStringList{"Get Reader Type Fail,return code=0x0000000080100003"});

    boxes.Clear();
    ConnectByTick();
    script().readerType = "QV480ZN";
    MainForm->GetRdrTypeClick();
    EXPECT_EQ(cwrec::CallsOf(Ord::GetReaderType).back().args[0], script().cardHandle);
    EXPECT_EQ(boxes.Texts(), QStringList{"Reader Type : QV480ZN"});

    // Sixteen bytes and no terminator from the library; a claimed length past the buffer.
    boxes.Clear();
    script().readerType = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    script().deliveredLength[Ord::GetReaderType] = 200;
    MainForm->GetRdrTypeClick();
    EXPECT_EQ(boxes.Texts(), QStringList{"Reader Type : ABCDEFGHIJKLMNOP"});
    EXPECT_EQ(MainForm->ReaderType[16], 0);
}

TEST_F(ConsoleTest, WithoutReadersNothingIsPolledConnectedOrAsked) {
    Start();
    Log()->Clear();
    cwrec::ClearCalls();
    MainForm->AutoConnectClick();
    ASSERT_TRUE(MainForm->ConnectTimer->Enabled());
    MainForm->ConnectTimerTimer();
    MainForm->ConnectBtnClick();
    MainForm->GetRdrTypeClick();
    EXPECT_TRUE(cwrec::Calls().empty());
    EXPECT_FALSE(CardStatusDlg->Visible());
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(boxes.Texts(), QStringList{"No Reader Found"});
}

// Tracking's connect gives CLA the focus; a connect pressed by the user leaves it, and leaves
// ConnectRetries as it was.
TEST_F(ConsoleTest, OnlyTrackingsConnectMovesTheFocusAndResetsTheRetries) {
    StartWithOneReader();
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    struct Case {
        bool byButton;
        uint32_t protocol;
    };
    const Case cases[] = {{false, CW_PROTOCOL_T0},
                          {false, CW_PROTOCOL_T1},
                          {true, CW_PROTOCOL_T0},
                          {true, CW_PROTOCOL_T1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << (c.byButton ? " by Connect" : " by tick"));
        MainForm->CardConnected = 0;
        MainForm->WaitForCard = 1;
        MainForm->ConnectRetries = 2;
        MainForm->DATA->setFocus();
        ASSERT_TRUE(MainForm->DATA->hasFocus());
        script().activeProtocol = c.protocol;
        cwrec::SetCardIn(true);
        if (c.byButton)
            MainForm->ConnectBtnClick();
        else
            MainForm->ConnectTimerTimer();
        ASSERT_EQ(MainForm->CardConnected, 1);
        EXPECT_EQ(MainForm->CLA->hasFocus(), !c.byButton);
        EXPECT_EQ(MainForm->DATA->hasFocus(), c.byButton);
        EXPECT_EQ(MainForm->ConnectRetries, c.byButton ? 2 : 0);
    }
}

// The Card Tracking window is shown again on every tick without a card, and never takes the
// input away from the main window. (The offscreen platform activates any window when it first
// appears, whatever the window asks; the ticks after that are what the program does.)
TEST_F(ConsoleTest, TrackingWindowLeavesTheInputWithTheMainWindow) {
    StartWithOneReader();
    MainForm->ConnectTimerTimer();
    ASSERT_TRUE(CardStatusDlg->Visible());
    EXPECT_TRUE(CardStatusDlg->testAttribute(Qt::WA_ShowWithoutActivating));
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    MainForm->DATA->setFocus();
    for (int i = 0; i < 3; ++i) {
        MainForm->ConnectTimerTimer();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(CardStatusDlg->Visible());
    EXPECT_FALSE(CardStatusDlg->ImgInsertCard->isHidden());
    EXPECT_EQ(QApplication::activeWindow(), MainForm);
    EXPECT_TRUE(MainForm->DATA->hasFocus());
}

}  // namespace
