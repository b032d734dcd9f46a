// The console on libcardwire's pcsc backend: pcscd's vpcd readers listed and selected, the
// virtual card connected by card tracking, the preset APDU exchanged and logged, the card's
// removal seen.
#include <QRegularExpression>

#include "PcscWindowsTest.h"
#include "ProcessorCard.h"

using namespace pcsctest;

namespace {

using PcscRoad = PcscWindowsTest;

TEST_F(PcscRoad, ListSelectConnectExchangeAndRemove) {
    Start();
    ASSERT_GE(MainForm->ReaderCount, 2u);
    EXPECT_EQ(Lines(), QStringList{"Initialize Success"});
    ASSERT_TRUE(SelectDlg->Visible());
    ASSERT_EQ(SelectDlg->RdoGupSelectReader->Item(0), kReader0);
    ASSERT_EQ(SelectDlg->RdoGupSelectReader->Item(1), kReader1);

    SelectDlg->RdoGupSelectReader->SetItemIndex(1);
    SelectDlg->OKButton->click();
    EXPECT_EQ(MainForm->LblReaderName->Caption(), QString("Reader Name: ") + kReader1);

    // No card yet: tracking asks for one.
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->CardConnected, 0);
    EXPECT_TRUE(CardStatusDlg->Visible());

    InsertedCard card(sim::MakeT1Card(), 1);
    ASSERT_TRUE(card.Connected()) << card.Error();
    CW_READERSTATE record{};
    ASSERT_TRUE(WaitForState(context_->handle, kReader1, Present, &record));

    MainForm->ConnectTimerTimer();
    EXPECT_EQ(Lines(), (QStringList{"Initialize Success", "Connect Success", ""}));
    EXPECT_EQ(MainForm->Protocol->Caption(), "T=1");
    EXPECT_FALSE(CardStatusDlg->Visible());

    Log()->Clear();
    MainForm->LblReaderNameClick();  // the preset 00 86 00 00 08
    MainForm->SCardSendClick();
    EXPECT_TRUE(boxes.boxes.empty());
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 6) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "Send Data (0x0005 bytes) : ");
    EXPECT_EQ(lines[1], "00 86 00 00 08 ");
    EXPECT_EQ(lines[2], "Send Data Success");
    EXPECT_EQ(lines[3], "Receive Data : (0x000A bytes) : ");
    const std::vector<uint8_t> expected =
        sim::MakeT1Card()->Transmit({0x00, 0x86, 0x00, 0x00, 0x08}, CW_PROTOCOL_T1);
    QString hex;
    for (uint8_t byte : expected) {
        hex += QString::asprintf("%02X ", byte);
    }
    EXPECT_EQ(lines[4], hex);
    EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2} ){8}90 00 $").match(lines[4]).hasMatch());

    MainForm->GetRdrTypeClick();
    EXPECT_EQ(boxes.Texts(), QStringList{"Reader Type : Virtual PCD"});

    card.Remove();
    ASSERT_TRUE(WaitForState(context_->handle, kReader1, Empty, &record));
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->CardConnected, 0);
    EXPECT_TRUE(CardStatusDlg->Visible());
}

}  // namespace
