// 10,000 cycles of the console on the real card library and the virtual bench: insert a
// processor card, let tracking connect it, send an APDU, remove it; insert a memory card, let
// tracking connect it, read its main memory through the data dialog, remove it. Memory,
// descriptors and handles stay flat.
#include <QCoreApplication>
#include <QStringList>
#include <QThreadPool>

#include "Bench.h"
#include "ConsoleHarness.h"
#include "ProcessorCard.h"
#include "SoakSupport.h"

namespace {

constexpr int kCycles = 10000;
constexpr int kWarmUp = 500;

class ConsoleSoak : public WindowsTest {
  protected:
    void SetUp() override {
        sim::Bench& bench = sim::Bench::Instance();
        bench.Reset(sim::Bench::Layout::Empty);
        bench.AddReader(sim::Bench::kDesktopReader);
        WindowsTest::SetUp();
        Start();
        ASSERT_EQ(MainForm->ReaderCount, 1u);
        ASSERT_TRUE(MainForm->ConnectTimer->Enabled());
    }

    static sim::Bench& bench() { return sim::Bench::Instance(); }

    // Insert, then the tick that finds and connects the card.
    static void InsertAndTrack(const char* model) {
        ASSERT_TRUE(bench().Insert(0, sim::Bench::MakeCard(model))) << model;
        MainForm->ConnectTimerTimer();
        ASSERT_EQ(MainForm->CardConnected, 1) << model;
        ASSERT_EQ(Lines().back(), "") << model;
    }

    // Remove, then the ticks that notice it and ask for a card again.
    static void RemoveAndTrack() {
        ASSERT_TRUE(bench().Remove(0));
        MainForm->ConnectTimerTimer();
        MainForm->ConnectTimerTimer();
        ASSERT_EQ(MainForm->CardConnected, 0);
        ASSERT_EQ(MainForm->CardPresent, 0);
    }

    static void SendApdu() {
        Log()->Clear();
        MainForm->LblReaderNameClick();  // the GET CHALLENGE preset
        MainForm->SCardSendClick();
        const QStringList lines = Lines();
        ASSERT_EQ(lines.size(), 6);
        ASSERT_EQ(lines[2], "Send Data Success");
        ASSERT_TRUE(lines[4].endsWith("90 00 ")) << lines[4].toStdString();
    }

    static void ReadMemory() {
        MainForm->SLE4442Respon->Clear();
        MainForm->OpenMemoryCommand(1, "Read Main Memory", nullptr);
        MemDataDlg->AddrEdit->SetText("32");
        MemDataDlg->DataLenEdit->SetText("16");
        MemDataDlg->BitBtn1Click();
        ASSERT_FALSE(MemDataDlg->Visible());
        const QStringList lines = MainForm->SLE4442Respon->Lines();
        bool success = false;
        for (const QString& line : lines) success = success || line.endsWith(" Success");
        ASSERT_TRUE(success) << lines.join('\n').toStdString();
    }

    // The program's message loop runs between timer ticks and clicks; here it runs every few
    // cycles (repaints coalesce meanwhile) and before each sample, so that what the handlers
    // posted is handled as it would be.
    static void RunMessageLoop() { QCoreApplication::processEvents(); }

    // Qt's worker pool (image scaling, for one) grows and shrinks with load, a thread and a
    // descriptor each; it is emptied before a sample so that only our own descriptors count.
    static soak::Sample TakeSample() {
        RunMessageLoop();
        QThreadPool::globalInstance()->waitForDone();
        return soak::Take();
    }

    void Cycle(int i) {
        if (i % 16 == 0) RunMessageLoop();
        ASSERT_NO_FATAL_FAILURE(InsertAndTrack(sim::kT1CardModel));
        ASSERT_NO_FATAL_FAILURE(SendApdu());
        ASSERT_NO_FATAL_FAILURE(RemoveAndTrack());
        ASSERT_NO_FATAL_FAILURE(InsertAndTrack("SLE4442"));
        ASSERT_NO_FATAL_FAILURE(ReadMemory());
        ASSERT_NO_FATAL_FAILURE(RemoveAndTrack());
        Log()->Clear();
        ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text.toStdString();
    }
};

TEST_F(ConsoleSoak, TenThousandInsertConnectExchangeReadRemoveCycles) {
    for (int i = 0; i < kWarmUp; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(Cycle(i));
    }
    const soak::Sample start = TakeSample();
    for (int i = kWarmUp; i < kCycles; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(Cycle(i));
    }
    const soak::Sample end = TakeSample();
    EXPECT_FLAT(start, end);
    EXPECT_EQ(bench().CallCount("CwConnect"), 2u * kCycles);
    EXPECT_EQ(bench().CallCount("CwTransmit"), 1u * kCycles);
}

}  // namespace
