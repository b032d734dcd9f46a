// The SAM page on the virtual bench: the real card library lists the reader, the real SAM
// library reaches the SAM in slot 0 through the simulated slot driver.
#include <QRegularExpression>

#include "Bench.h"
#include "ConsoleHarness.h"
#include "SamDriver.h"

namespace {

class SamRoad : public WindowsTest {
  protected:
    void SetUp() override {
        sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
        WindowsTest::SetUp();
    }

    static QStringList SamLines() { return MainForm->SAMRespon->Lines(); }
};

TEST_F(SamRoad, ConnectSendGetChallengeAndDisconnect) {
    Start();
    ASSERT_EQ(MainForm->ReaderCount, 2u);
    SelectDlg->OKButton->click();
    ASSERT_EQ(MainForm->SelectedReader, 0);
    ASSERT_STREQ(MainForm->ReaderStates[0].szReader, sim::Bench::kDesktopReader);
    MainForm->PageCtrl->SetActivePage(MainForm->SamSheet);

    MainForm->SAMConnectBtn->click();
    EXPECT_EQ(SamLines(), (QStringList{"Connect SAM0 Success", ""}));
    // The bench's SAM speaks T=0.
    EXPECT_EQ(MainForm->LblSAMProtocol->Caption(), "Protocol: T0");
    EXPECT_EQ(MainForm->LblSAMLc->Caption(), "P&3:");
    EXPECT_TRUE(MainForm->SAMLe->isHidden());
    EXPECT_FALSE(MainForm->BitBtnSAMSend->isHidden());
    sim::SamDriver* driver = sim::Bench::Instance().Sam();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->Powered(0));
    EXPECT_EQ(driver->Protocol(0), 1u);

    MainForm->SAMRespon->Clear();
    MainForm->SAMCLA->SetText("00");
    MainForm->SAMINS->SetText("84");
    MainForm->SAMP1->SetText("00");
    MainForm->SAMP2->SetText("00");
    MainForm->SAMLc->SetText("08");
    MainForm->BitBtnSAMSend->click();
    EXPECT_TRUE(boxes.boxes.empty());
    const QStringList lines = SamLines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Send Data (0x0005 bytes) : ");
    EXPECT_EQ(lines[1], "00 84 00 00 08 ");
    EXPECT_EQ(lines[2], "Send Data To SAM Card Success");
    EXPECT_EQ(lines[3], "Receive Data : (0x000A bytes) : ");
    EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2} ){8}90 00 $").match(lines[4]).hasMatch())
        << lines[4].toStdString();
    EXPECT_EQ(lines[5], QString(12, QLatin1Char(' ')));

    MainForm->SAMRespon->Clear();
    MainForm->SAMDisconnectBtn->click();
    EXPECT_EQ(SamLines(), (QStringList{"Disconnect SAM0 Success", ""}));
    EXPECT_EQ(MainForm->LblSAMProtocol->Caption(), "");
    EXPECT_TRUE(MainForm->BitBtnSAMSend->isHidden());
    EXPECT_FALSE(driver->Powered(0));
    // The card page's log kept only its own lines.
    for (const QString& line : Lines()) EXPECT_FALSE(line.contains("SAM")) << line.toStdString();
}

TEST_F(SamRoad, TheSelfServiceReaderHasNoSamSlot) {
    Start();
    SelectDlg->RdoGupSelectReader->SetItemIndex(1);
    SelectDlg->OKButton->click();
    ASSERT_EQ(MainForm->SelectedReader, 1);
    MainForm->SAMConnectBtn->click();
    EXPECT_EQ(SamLines(), (QStringList{"Connect SAM0 Fail, return code=0x000000008010001A", ""}));
    EXPECT_TRUE(MainForm->SAMCLA->isHidden());
}

}  // namespace
