// The console on the virtual bench, with the user's hand on the "Virtual Bench" window.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "Bench.h"
#include "BenchWindow.h"
#include "ConsoleHarness.h"
#include "MemoryTestSupport.h"
#include "SamDriver.h"

namespace {

class BenchWindowConsole : public WindowsTest {
  protected:
    void SetUp() override {
        sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
        WindowsTest::SetUp();
        bench = std::make_unique<sim::BenchWindow>();
        Start();
        SelectDlg->OKButton->click();  // the desktop reader, reader 0
        MainForm->ConnectTimerTimer();
        Log()->Clear();
    }

    void TearDown() override {
        bench.reset();
        WindowsTest::TearDown();
    }

    void Click(const QString& name) {
        QPushButton* button = bench->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void Choose(const QString& combo, const QString& model) {
        QComboBox* box = bench->findChild<QComboBox*>(combo);
        ASSERT_NE(box, nullptr) << combo.toStdString();
        box->setCurrentIndex(box->findText(model));
        ASSERT_EQ(box->currentText(), model);
    }

    std::unique_ptr<sim::BenchWindow> bench;
};

TEST_F(BenchWindowConsole, AnSle4442InsertedIsConnectedAtTheNextTickAndRemovingItEndsThat) {
    Click("RemoveCard0");  // the T=1 card of the default bench
    MainForm->ConnectTimerTimer();
    ASSERT_EQ(MainForm->CardConnected, 0);
    Log()->Clear();

    Choose("CardModel0", "SLE4442");
    Click("InsertCard0");
    MainForm->ConnectTimerTimer();
    EXPECT_TRUE(Lines().contains("Connect Success")) << Lines().join('|').toStdString();
    EXPECT_EQ(MainForm->Protocol->Caption(), "Memory Card");
    EXPECT_NE(MainForm->CardConnected, 0);

    Click("RemoveCard0");
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->CardConnected, 0);
    EXPECT_TRUE(CardStatusDlg->Visible());
    EXPECT_FALSE(CardStatusDlg->ImgInsertCard->isHidden());
}

// The I2C card the bench's list offers first answers the I2C page's own example.
TEST_F(BenchWindowConsole, TheBenchsI2cCardAnswersTheI2cPagesExample) {
    Click("RemoveCard0");  // the T=1 card of the default bench
    MainForm->ConnectTimerTimer();
    ASSERT_EQ(MainForm->CardConnected, 0);
    QComboBox* models = bench->findChild<QComboBox*>("CardModel0");
    ASSERT_NE(models, nullptr);
    const int i2c = models->findText("I2C", Qt::MatchStartsWith);
    ASSERT_GE(i2c, 0);
    EXPECT_EQ(models->itemText(i2c), "I2C EEPROM 24C64");
    models->setCurrentIndex(i2c);
    Click("InsertCard0");
    MainForm->ConnectTimerTimer();
    ASSERT_NE(MainForm->CardConnected, 0) << Lines().join('|').toStdString();

    RunAsUser("I2CReadM", {"0", "256", "", "A0", "00", "02"});
    const QStringList lines = LinesOf("I2CRespon");
    QStringList expected = I2CExampleReadLines;
    expected << Rows16(std::vector<uint8_t>(256, 0xFF), 256) << Blanks12;
    EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join('|').toStdString();
}

TEST_F(BenchWindowConsole, ASwipeCompletesTheWaitingStripeRead) {
    MainForm->BitBtnReadMSRClick();
    ASSERT_TRUE(MainForm->MsrRespon->Lines().contains("Wait for Swiping MSR........."))
        << MainForm->MsrRespon->Lines().join('|').toStdString();
    auto* track2 = bench->findChild<QLineEdit*>("StripeTrack0_2");
    ASSERT_NE(track2, nullptr);
    QTest::keyClicks(track2, ";1234=56?");
    Click("StripeSwipe0");
    MainForm->MsrTimerTimer();
    const QStringList lines = MainForm->MsrRespon->Lines();
    EXPECT_TRUE(lines.contains("Swipe Card Success: ")) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.join('\n').contains("3B 31 32 33 34 3D 35 36 3F"))
        << lines.join('|').toStdString();
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
}

TEST_F(BenchWindowConsole, ASamInsertedIntoSlotZeroConnects) {
    Click("RemoveSam0");
    MainForm->SAMConnectBtnClick();
    EXPECT_TRUE(MainForm->SAMRespon->Lines().join('|').contains("Connect SAM0 Fail"))
        << MainForm->SAMRespon->Lines().join('|').toStdString();

    MainForm->SAMRespon->Clear();
    Choose("SamModel0", "T=1 processor card");
    Click("InsertSam0");
    MainForm->SAMConnectBtnClick();
    EXPECT_TRUE(MainForm->SAMRespon->Lines().contains("Connect SAM0 Success"))
        << MainForm->SAMRespon->Lines().join('|').toStdString();
}

}  // namespace
