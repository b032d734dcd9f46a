// The card service going away while the console holds its context and tracks a connected card
// (on the bench, every call of the card library answers that the service stopped): the ticks
// change nothing and raise nothing, the exchange logs its failure block, and closing the window
// still disconnects and releases without a crash.
#include <QStringList>

#include "Bench.h"
#include "ConsoleHarness.h"
#include "ProcessorCard.h"
#include "cardwire.h"

namespace {

const char* const kCalls[] = {"CwGetStatusChange", "CwConnect",        "CwTransmit",
                              "CwDisconnect",      "CwReleaseContext", "CwGetReaderType"};

class ServiceStopped : public WindowsTest {
  protected:
    static void StopTheService(int times) {
        for (const char* call : kCalls)
            for (int i = 0; i < times; ++i)
                sim::Bench::Instance().FailNext(call, CW_E_SERVICE_STOPPED);
    }
};

TEST_F(ServiceStopped, TrackingExchangeAndCloseFailCleanly) {
    sim::Bench& bench = sim::Bench::Instance();
    bench.Reset(sim::Bench::Layout::Empty);
    bench.AddReader(sim::Bench::kDesktopReader);
    ASSERT_TRUE(bench.Insert(0, sim::Bench::MakeCard(sim::kT1CardModel)));
    Start();
    MainForm->ConnectTimerTimer();
    ASSERT_EQ(MainForm->CardConnected, 1);
    Log()->Clear();

    StopTheService(50);
    for (int tick = 0; tick < 20; ++tick) MainForm->ConnectTimerTimer();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('\n').toStdString();

    MainForm->LblReaderNameClick();
    MainForm->SCardSendClick();
    EXPECT_EQ(Lines(), (QStringList{"Send Data (0x0005 bytes) : ", "00 86 00 00 08 ",
                                    "Send Data Fail, return code=0x000000008010001E",
                                    QString(12, QLatin1Char(' '))}));
    EXPECT_EQ(boxes.Texts(), QStringList{"Send Data To Card Fail!"});
    EXPECT_EQ(MainForm->Busy, 0);

    Log()->Clear();
    MainForm->FormClose();
    EXPECT_EQ(Lines(), (QStringList{"Disconnect Card Fail, return code=0x000000008010001E", ""}));
    EXPECT_GE(bench.CallCount("CwReleaseContext"), 1u);
}

}  // namespace
