// The stripe page on the real card library and the virtual bench: the road of one stripe read.
#include <string>
#include <vector>

#include "Bench.h"
#include "ConsoleHarness.h"
#include "MsrDriver.h"

namespace {

class MsrBenchRoad : public WindowsTest {
  protected:
    void SetUp() override {
        sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
        WindowsTest::SetUp();
    }
};

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(MsrBenchRoad, SwipeOnTheSelfServiceReader) {
    Start();
    ASSERT_EQ(SelectDlg->RdoGupSelectReader->ItemCount(), 2);
    ASSERT_EQ(SelectDlg->RdoGupSelectReader->Item(1), sim::Bench::kSelfServiceReader);
    SelectDlg->RdoGupSelectReader->SetItemIndex(1);
    SelectDlg->OKButton->click();
    ASSERT_EQ(MainForm->SelectedReader, 1);
    MainForm->PageCtrl->setCurrentWidget(MainForm->VantuSheet1);  // as a click
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());

    sim::MsrDriver* driver = sim::Bench::Instance().Msr();
    ASSERT_NE(driver, nullptr);
    MainForm->BitBtnReadMSR->click();
    ASSERT_EQ(MainForm->MsrRespon->Lines(),
              (QStringList{"Open MSR Success", "Wait for Swiping MSR........."}));
    ASSERT_TRUE(MainForm->MsrTimer->Enabled());

    ASSERT_TRUE(driver->Swipe(1, Bytes("%B41?"), Bytes(";41=25?"), Bytes("9")));
    MainForm->MsrTimerTimer();

    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(
        MainForm->MsrRespon->Lines(),
        (QStringList{"Open MSR Success", "Wait for Swiping MSR.........", "Swipe Card Success: ",
                     " MSR Data : ", "  Track01 : (0x0005 bytes) : ", "    25 42 34 31 3F ",
                     "  Track02 : (0x0007 bytes) : ", "    3B 34 31 3D 32 35 3F ",
                     "  Track03 : (0x0001 bytes) : ", "    39 ", QString(12, ' ')}));
    EXPECT_EQ(driver->OpenCount(), 0u);
}

}  // namespace
