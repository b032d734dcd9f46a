// The stripe page over the real stripe reader library and the simulated stripe reader driver,
// with the recording card library for the reader list.
#include <QFontDatabase>
#include <QPalette>
#include <ostream>
#include <string>
#include <vector>

#include "MsrDriver.h"
#include "RecordedConsole.h"

// Readable failure messages for the log's lines.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr const char* StripeReader = "ZORVANE VANTU340 1";
constexpr int StripeDevice = 1;
const QString Blank12(12, QLatin1Char(' '));

std::vector<uint8_t> TrackBytes(size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// Four blanks, then "XX " per byte, written independently of the console's converter.
QString Row(const std::vector<uint8_t>& bytes, size_t offset, size_t count) {
    QString text(4, QLatin1Char(' '));
    for (size_t i = offset; i < offset + count; ++i) text += QString::asprintf("%02X ", bytes[i]);
    return text;
}

class MsrPage : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        driver.Register();
    }

    void TearDown() override {
        // The library's handle table and pending marks outlive the window: leave them free.
        for (char digit = '0'; digit <= '3'; ++digit) {
            MSRHANDLE handle = 0;
            const std::string name = std::string("MSR ") + digit;
            ZorOpenMSR(name.c_str(), &handle);
            ZorDisableMSR(MSRHANDLE_TAG | static_cast<uint32_t>(digit - '0'));
        }
        for (uint32_t no = 0; no < 4; ++no) ZorCloseMSR(MSRHANDLE_TAG | no);
        EXPECT_EQ(driver.OpenCount(), 0u);
        driver.Unregister();
        ConsoleTest::TearDown();
    }

    void StartOnStripeReader(const std::string& name = StripeReader) {
        StartWithOneReader(name);
        MainForm->PageCtrl->SetActivePage(MainForm->VantuSheet1);
    }

    // Start pressed with no swipe yet: the read waits on the timer.
    void StartWaiting() {
        MainForm->BitBtnReadMSR->click();
        ASSERT_EQ(Lines(), (QStringList{"Open MSR Success", "Wait for Swiping MSR........."}));
        ASSERT_TRUE(MainForm->MsrTimer->Enabled());
        ASSERT_TRUE(driver.Armed(StripeDevice));
    }

    static QStringList Lines() { return MainForm->MsrRespon->Lines(); }

    sim::MsrDriver driver;
};

TEST_F(MsrPage, ComponentsAndTheirSettings) {
    StartOnStripeReader();
    TTabSheet* page = MainForm->VantuSheet1;
    EXPECT_EQ(page->Caption(), "MSR(Vantu340)");

    struct ButtonCase {
        TBitBtn* button;
        const char* name;
        const char* caption;
        bool bold;
    };
    const ButtonCase buttons[] = {
        {MainForm->BitBtnReadMSR, "BitBtnReadMSR", "Start Reading &MSR", true},
        {MainForm->BitBtnDisableReadMSR, "BitBtnDisableReadMSR", "Dis&able Reading MSR", false},
        {MainForm->BitBtnMSRClear, "BitBtnMSRClear", "&C&lear", false},
    };
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button, nullptr);
        EXPECT_EQ(page->findChild<TBitBtn*>(c.name), c.button);
        EXPECT_EQ(c.button->text(), c.caption);
        EXPECT_EQ(c.button->font().bold(), c.bold);
    }

    TMemo* log = MainForm->MsrRespon;
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(page->findChild<TMemo*>("MsrRespon"), log);
    EXPECT_EQ(log->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(log->palette().color(QPalette::Text), ToQColor(clWhite));
    EXPECT_EQ(log->palette().color(QPalette::Base), QColor(0x80, 0x80, 0xFF));
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(log->LineCount(), 0);

    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(MainForm->MsrTimer->Interval(), 500);
    EXPECT_TRUE(static_cast<bool>(MainForm->MsrTimer->OnTimer));
}

TEST_F(MsrPage, SwipeWhileWaitingShowsTheTracksLineByLine) {
    StartOnStripeReader();
    StartWaiting();

    // A tick before the swipe changes nothing.
    MainForm->MsrTimer->OnTimer();
    EXPECT_EQ(Lines().size(), 2);
    EXPECT_TRUE(MainForm->MsrTimer->Enabled());

    const std::vector<uint8_t> t1 = TrackBytes(37, 0x00);
    const std::vector<uint8_t> t3 = TrackBytes(104, 0x80);
    ASSERT_TRUE(driver.Swipe(StripeDevice, t1, {}, t3));
    MainForm->MsrTimer->OnTimer();

    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    const QStringList expected = {
        "Open MSR Success",
        "Wait for Swiping MSR.........",
        "Swipe Card Success: ",
        " MSR Data : ",
        "  Track01 : (0x0025 bytes) : ",
        Row(t1, 0, 32),
        Row(t1, 32, 5),
        "  Track02 : (0x0000 bytes) : ",
        "  Track03 : (0x0068 bytes) : ",
        Row(t3, 0, 32),
        Row(t3, 32, 32),
        Row(t3, 64, 32),
        Row(t3, 96, 8),
        Blank12,
    };
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(Lines()[5],
              "    00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 "
              "1A 1B 1C 1D 1E 1F ");
    EXPECT_EQ(Lines()[6], "    20 21 22 23 24 ");
    // The handle was closed: the last one closes the driver.
    EXPECT_EQ(driver.OpenCount(), 0u);
    EXPECT_EQ(MainForm->MSRRecords[0].Track1Length, 37u);
}

struct LayoutCase {
    const char* title;
    size_t lengths[3];
    const char* headers[3];
    std::vector<size_t> rows[3];  // the byte count of each row of each track
};

const LayoutCase Layouts[] = {
    {"37, 0, 104",
     {37, 0, 104},
     {"  Track01 : (0x0025 bytes) : ", "  Track02 : (0x0000 bytes) : ",
      "  Track03 : (0x0068 bytes) : "},
     {{32, 5}, {}, {32, 32, 32, 8}}},
    {"exactly 32: no remainder row",
     {32, 64, 31},
     {"  Track01 : (0x0020 bytes) : ", "  Track02 : (0x0040 bytes) : ",
      "  Track03 : (0x001F bytes) : "},
     {{32}, {32, 32}, {31}}},
    {"all empty",
     {0, 0, 0},
     {"  Track01 : (0x0000 bytes) : ", "  Track02 : (0x0000 bytes) : ",
      "  Track03 : (0x0000 bytes) : "},
     {{}, {}, {}}},
    {"longest and shortest",
     {255, 1, 33},
     {"  Track01 : (0x00FF bytes) : ", "  Track02 : (0x0001 bytes) : ",
      "  Track03 : (0x0021 bytes) : "},
     {{32, 32, 32, 32, 32, 32, 32, 31}, {1}, {32, 1}}},
};

class MsrLayout : public MsrPage, public ::testing::WithParamInterface<LayoutCase> {};

// A swipe that is there when the read starts: the tracks follow "Open MSR Success" directly.
TEST_P(MsrLayout, DataAtOnceNeedsNoTimer) {
    const LayoutCase& c = GetParam();
    StartOnStripeReader();
    const std::vector<uint8_t> tracks[3] = {TrackBytes(c.lengths[0], 0x10),
                                            TrackBytes(c.lengths[1], 0x40),
                                            TrackBytes(c.lengths[2], 0xA0)};
    driver.ReplyNext(sim::MsrDriver::TrackReply(tracks[0], tracks[1], tracks[2]));
    driver.ClearRequests();

    MainForm->BitBtnReadMSR->click();

    QStringList expected = {"Open MSR Success", "Swipe Card Success: ", " MSR Data : "};
    for (int k = 0; k < 3; ++k) {
        expected << c.headers[k];
        size_t offset = 0;
        for (size_t count : c.rows[k]) {
            expected << Row(tracks[k], offset, count);
            offset += count;
        }
        ASSERT_EQ(offset, c.lengths[k]);
    }
    expected << Blank12;
    EXPECT_EQ(Lines(), expected);
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(driver.OpenCount(), 0u);
    using Logged = sim::MsrDriver::LoggedRequest;
    EXPECT_EQ(driver.Requests(),
              (std::vector<Logged>{{sim::MsrDriver::kReadCode, {1, 0xCC, 2, 0, 0, 0}}}));
}

INSTANTIATE_TEST_SUITE_P(Tracks, MsrLayout, ::testing::ValuesIn(Layouts));

TEST_F(MsrPage, StartAgainWhileWaitingKeepsTheTimer) {
    StartOnStripeReader();
    StartWaiting();
    driver.ClearRequests();

    MainForm->BitBtnReadMSR->click();
    EXPECT_EQ(Lines(), (QStringList{"Open MSR Success", "Wait for Swiping MSR.........",
                                    "Open MSR Success", "Wait for Swiping MSR........."}));
    EXPECT_TRUE(MainForm->MsrTimer->Enabled());
    // The library answers from its pending mark: no second read reaches the driver.
    EXPECT_TRUE(driver.Requests().empty());

    // The one read still completes.
    ASSERT_TRUE(driver.Swipe(StripeDevice, TrackBytes(3, 0x31), {}, {}));
    MainForm->MsrTimerTimer();
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(Lines().mid(4, 4), (QStringList{"Swipe Card Success: ", " MSR Data : ",
                                              "  Track01 : (0x0003 bytes) : ", "    31 32 33 "}));
}

TEST_F(MsrPage, DisableWithNothingWaiting) {
    StartOnStripeReader();
    MainForm->BitBtnDisableReadMSR->click();
    EXPECT_EQ(Lines(), QStringList{"MSR Reading Disabled"});
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    // No handle was open, so the library turned the calls away before the driver.
    EXPECT_TRUE(driver.Requests().empty());
}

TEST_F(MsrPage, DisableWhileWaitingStopsTheTimerAndCloses) {
    StartOnStripeReader();
    StartWaiting();
    MainForm->BitBtnDisableReadMSR->click();
    EXPECT_EQ(Lines(), (QStringList{"Open MSR Success", "Wait for Swiping MSR.........",
                                    "MSR Reading Disabled"}));
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_FALSE(driver.Armed(StripeDevice));
    EXPECT_EQ(driver.OpenCount(), 0u);
    EXPECT_EQ(driver.Requests().back(),
              (sim::MsrDriver::LoggedRequest{sim::MsrDriver::kDisableCode, {1, 0xCC, 4, 0, 0, 0}}));
}

TEST_F(MsrPage, DisableAnswerIsNotShown) {
    StartOnStripeReader();
    StartWaiting();
    driver.ReplyNext({0x05});  // a bad status byte from the disable request
    MainForm->DisableReadMSR();
    EXPECT_EQ(Lines().last(), "MSR Reading Disabled");
    EXPECT_EQ(Lines().size(), 3);
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
}

TEST_F(MsrPage, ReaderChangedWhileWaitingPollsTheNewReadersHandle) {
    cwrec::SetReaders({StripeReader, "ZORVANE VANTU340 2"});
    Start();
    SelectDlg->RdoGupSelectReader->SetItemIndex(0);
    SelectDlg->OKButton->click();
    ASSERT_EQ(MainForm->SelectedReader, 0);
    StartWaiting();

    MainForm->SelectBtnClick();
    SelectDlg->RdoGupSelectReader->SetItemIndex(1);
    SelectDlg->OKButton->click();
    ASSERT_EQ(MainForm->SelectedReader, 1);
    EXPECT_EQ(MainForm->MSRHandles[1], 0u);

    MainForm->MsrTimerTimer();
    EXPECT_EQ(Lines().last(), "Swipe Card Fail : 0000000080100003");
    EXPECT_EQ(Lines().size(), 3);
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    // The first reader's handle is left as it was.
    EXPECT_EQ(MainForm->MSRHandles[0], MSRHANDLE_TAG | 1u);
}

struct OpenFailCase {
    const char* name;
    bool driverThere;
    const char* line;
};

class MsrOpenFail : public MsrPage, public ::testing::WithParamInterface<OpenFailCase> {};

TEST_P(MsrOpenFail, WritesTheCodeAndNothingElse) {
    const OpenFailCase& c = GetParam();
    StartOnStripeReader(c.name);
    if (!c.driverThere) driver.Unregister();
    MainForm->BitBtnReadMSR->click();
    EXPECT_EQ(Lines(), QStringList{c.line});
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(driver.OpenCount(), 0u);
    EXPECT_EQ(MainForm->MSRHandles[0], 0u);
    driver.Register();
}

INSTANTIATE_TEST_SUITE_P(
    Names, MsrOpenFail,
    ::testing::Values(OpenFailCase{"ZORVANE VANTU", true, "Open MSR Fail : 0000000080100004"},
                      OpenFailCase{"ZORVANE VANTU340 4", true, "Open MSR Fail : 0000000080100004"},
                      OpenFailCase{StripeReader, false, "Open MSR Fail : 0000000080100017"}));

TEST_F(MsrPage, ReadFailureClosesTheHandle) {
    StartOnStripeReader();
    driver.FailNext(ERROR_GEN_FAILURE);
    MainForm->BitBtnReadMSR->click();
    EXPECT_EQ(Lines(), (QStringList{"Open MSR Success", "Read MSR Fail : 0000000080100013"}));
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(driver.OpenCount(), 0u);
}

TEST_F(MsrPage, UnreadableSwipeStopsTheTimer) {
    StartOnStripeReader();
    StartWaiting();
    ASSERT_TRUE(driver.SwipeUnreadable(StripeDevice));
    MainForm->MsrTimerTimer();
    EXPECT_EQ(Lines(), (QStringList{"Open MSR Success", "Wait for Swiping MSR.........",
                                    "Swipe Card Fail : 0000000080100034"}));
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(driver.OpenCount(), 0u);
}

TEST_F(MsrPage, FailedPollStopsTheTimer) {
    StartOnStripeReader();
    StartWaiting();
    driver.FailNext(ERROR_GEN_FAILURE);
    MainForm->MsrTimerTimer();
    EXPECT_EQ(Lines().last(), "Swipe Card Fail : 0000000080100035");
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(driver.OpenCount(), 0u);
}

TEST_F(MsrPage, WaitingGoesOnOnOtherPages) {
    StartOnStripeReader();
    StartWaiting();
    MainForm->PageCtrl->setCurrentWidget(MainForm->SLE4442Sheet);  // as a click
    EXPECT_TRUE(MainForm->MsrTimer->Enabled());
    ASSERT_TRUE(driver.Swipe(StripeDevice, {}, TrackBytes(2, 0x3B), {}));
    MainForm->MsrTimerTimer();
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(Lines()[5], "  Track02 : (0x0002 bytes) : ");
    EXPECT_EQ(Lines()[6], "    3B 3C ");
    // Nothing of the stripe page lands in the CPU card page's log.
    EXPECT_TRUE(MainForm->ScardRespon->Lines().isEmpty());
}

// The library writes at most 255 bytes; a larger length is shown but read no further than the
// track's 256-byte field.
TEST_F(MsrPage, OversizedLengthStaysInsideItsTrack) {
    StartOnStripeReader();
    MSR_Data& record = MainForm->MSRRecords[0];
    const std::vector<uint8_t> t1 = TrackBytes(256, 0x00);
    std::copy(t1.begin(), t1.end(), record.Track1Data);
    record.Track1Length = 300;
    record.Track2Length = 0;
    record.Track3Length = 0;
    MainForm->ShowMSRData();
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2 + 1 + 8 + 2 + 1);
    EXPECT_EQ(lines[2], "  Track01 : (0x012C bytes) : ");
    EXPECT_EQ(lines[10], Row(t1, 224, 32));
    EXPECT_EQ(lines[11], "  Track02 : (0x0000 bytes) : ");
}

TEST_F(MsrPage, ClearEmptiesTheLogOnly) {
    StartOnStripeReader();
    MainForm->BitBtnDisableReadMSR->click();
    MainForm->ScardRespon->Append("kept");
    MainForm->BitBtnMSRClear->click();
    EXPECT_EQ(MainForm->MsrRespon->LineCount(), 0);
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(MainForm->ScardRespon->Lines(), QStringList{"kept"});
}

}  // namespace
