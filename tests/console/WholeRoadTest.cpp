// The console on the real card library and the virtual bench.
#include <QRegularExpression>

#include "Bench.h"
#include "ConsoleHarness.h"

namespace {

class WholeRoad : public WindowsTest {
  protected:
    void SetUp() override {
        sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
        WindowsTest::SetUp();
    }
};

TEST_F(WholeRoad, DefaultBenchSelectConnectAndSendThePreset) {
    Start();
    EXPECT_EQ(MainForm->ReaderCount, 2u);
    EXPECT_TRUE(SelectDlg->Visible());
    EXPECT_FALSE(MainForm->Enabled());
    EXPECT_TRUE(MainForm->AutoConnect->Checked());
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
    ASSERT_EQ(SelectDlg->RdoGupSelectReader->ItemCount(), 2);
    EXPECT_EQ(SelectDlg->RdoGupSelectReader->Item(0), sim::Bench::kDesktopReader);
    EXPECT_EQ(Lines(), QStringList{"Initialize Success"});

    SelectDlg->OKButton->click();
    EXPECT_TRUE(MainForm->Enabled());
    EXPECT_TRUE(MainForm->ConnectTimer->Enabled());
    EXPECT_EQ(MainForm->LblReaderName->Caption(),
              QString("Reader Name: ") + sim::Bench::kDesktopReader);

    MainForm->ConnectTimerTimer();
    EXPECT_EQ(Lines(), (QStringList{"Initialize Success", "Connect Success", ""}));
    EXPECT_EQ(MainForm->Protocol->Caption(), "T=1");
    EXPECT_FALSE(CardStatusDlg->Visible());

    Log()->Clear();
    MainForm->LblReaderNameClick();
    MainForm->SCardSendClick();
    EXPECT_TRUE(boxes.boxes.empty());
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Send Data (0x0005 bytes) : ");
    EXPECT_EQ(lines[1], "00 86 00 00 08 ");
    EXPECT_EQ(lines[2], "Send Data Success");
    EXPECT_EQ(lines[3], "Receive Data : (0x000A bytes) : ");
    EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2} ){8}90 00 $").match(lines[4]).hasMatch())
        << lines[4].toStdString();
    EXPECT_EQ(lines[5], QString(12, QLatin1Char(' ')));

    // Removing the card: the next tick asks for one again.
    ASSERT_TRUE(sim::Bench::Instance().Remove(0));
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->CardConnected, 0);
    EXPECT_TRUE(CardStatusDlg->Visible());
    EXPECT_FALSE(CardStatusDlg->ImgInsertCard->isHidden());
}

TEST_F(WholeRoad, EmptyBenchLeavesNoDialogUp) {
    sim::Bench::Instance().Reset(sim::Bench::Layout::Empty);
    Start();
    EXPECT_EQ(MainForm->ReaderCount, 0u);
    EXPECT_FALSE(SelectDlg->Visible());
    EXPECT_TRUE(MainForm->Enabled());
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
}

}  // namespace
