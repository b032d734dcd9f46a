// The SLE4406/4436/5536 page's executors: two-digit lines, the counter stages, the reload.
#include "MemoryTestFixture.h"

namespace {

using cwrec::Ord;
using cwrec::script;

class SLE4436Test : public MemoryTest {
  protected:
    static QStringList Log() { return LinesOf("SLE4436Respon"); }
};

TEST_F(SLE4436Test, ReadMemoryUsesTwoDigits) {
    struct Case {
        const char* addr;
        const char* length;
        size_t delivered;
        const char* addrLine;
        const char* lengthLine;
        const char* receiveLine;
    };
    const Case cases[] = {
        {"0", "48", 48, "     Starting Address : 0x00", "     Receive Length = 0x30",
         "Receive Data : 30 bytes : "},
        {"40", "5", 5, "     Starting Address : 0x28", "     Receive Length = 0x05",
         "Receive Data : 05 bytes : "},
        {"0", "20", 3, "     Starting Address : 0x00", "     Receive Length = 0x14",
         "Receive Data : 03 bytes : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.addr) + " " + c.length);
        MainForm->SLE4436ClearClick();
        cwrec::ClearCalls();
        const std::vector<uint8_t> bytes = Counting(c.delivered, 0x80);
        script().outData[Ord::SLE4436ReadMemory] = bytes;
        Run("SLE4436ReadM", {c.addr, c.length});
        QStringList expected = {"SLE4406/4436/5536 Read Main Memory :", c.addrLine, c.lengthLine,
                                "SLE4406/4436/5536 Read Memory Success", c.receiveLine};
        expected << Rows16(bytes, c.delivered) << Blanks12;
        EXPECT_EQ(Log(), expected);
        const cwrec::Call call = OnlyCall(Ord::SLE4436ReadMemory);
        EXPECT_EQ(call.args[2], QString(c.addr).toUInt());
        EXPECT_EQ(call.lengthIn, QString(c.length).toUInt());
    }
}

TEST_F(SLE4436Test, ReadCounterShowsExactlyFiveBytes) {
    script().outData[Ord::SLE4436ReadCounter] = {0x01, 0x02, 0x04, 0x08, 0x10};
    Run("SLE4436ReadC", {});
    EXPECT_EQ(
        Log(),
        (QStringList{"SLE4406/4436/5536 Read Counter Stages :", "     Starting Address : 0x00",
                     "     Receive Length = 0x05", "SLE4406/4436/5536 Read Counter Stages Success",
                     "Receive Data : 05 bytes : ", "01 02 04 08 10 ", Blanks12}));
    const cwrec::Call call = OnlyCall(Ord::SLE4436ReadCounter);
    EXPECT_EQ(call.args.size(), 2u);
    EXPECT_EQ(call.args[0], RecordedCard);
}

TEST_F(SLE4436Test, WriteCounterPassesAddressAndValueAsBytes) {
    Run("SLE4436WriteC", {"4", "", "0F"});
    EXPECT_EQ(Log(), (QStringList{
                         "SLE4406/4436/5536 Write Counter Stage :", "     Starting Address : 0x04",
                         "     Send Data (0x01 bytes) : 0F ",
                         "SLE4406/4436/5536 Write Counter Stage Success", Blanks12}));
    EXPECT_EQ(OnlyCall(Ord::SLE4436WriteCounter).args,
              (std::vector<uint64_t>{RecordedCard, 4, 0x0F}));
}

TEST_F(SLE4436Test, ReloadPassesOnlyTheAddress) {
    Run("SLe4436Reload", {"31"});
    EXPECT_EQ(Log(), (QStringList{"SLE4406/4436/5536 Reload :", "     Starting Address : 0x1F",
                                  "     Receive Length = 0x01", "SLE4406/4436/5536 Reload Success",
                                  Blanks12}));
    EXPECT_EQ(OnlyCall(Ord::SLE4436ReloadCounter).args, (std::vector<uint64_t>{RecordedCard, 31}));
}

// An emptied address field keeps the start address stored before, here 1000 (0x3E8): the
// address line shows it whole, while the counter write and the reload pass its low byte.
TEST_F(SLE4436Test, CounterCommandsPassTheLowByteOfTheAddress) {
    struct Case {
        const char* button;
        Input in;
        Ord ordinal;
        std::vector<uint64_t> args;
    };
    const Case cases[] = {
        {"SLE4436WriteC", {"", "", "0F"}, Ord::SLE4436WriteCounter, {RecordedCard, 0xE8, 0x0F}},
        {"SLe4436Reload", {""}, Ord::SLE4436ReloadCounter, {RecordedCard, 0xE8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Run("SLE4428ReadM", {"1000", "1"});
        ASSERT_EQ(MainForm->MemStartAddr, 1000u);
        MainForm->SLE4436ClearClick();
        cwrec::ClearCalls();
        Run(c.button, c.in);
        EXPECT_EQ(MainForm->MemStartAddr, 1000u);
        EXPECT_EQ(Log().value(1), "     Starting Address : 0x3E8");
        EXPECT_EQ(OnlyCall(c.ordinal).args, c.args);
    }
}

TEST_F(SLE4436Test, TransportCodeInTypedOrderWithoutAddressLine) {
    Run("SLE4436Verify", {"0", "", "ABCDEF"});
    EXPECT_EQ(Log(), (QStringList{"SLE4436/5536 Verify Transport Code :",
                                  "     Verification Codes (0x03 bytes) : ",
                                  "SLE4436/5536 Verify Success", Blanks12}));
    EXPECT_EQ(OnlyCall(Ord::SLE4436VerifyTransport).args,
              (std::vector<uint64_t>{RecordedCard, 0xAB, 0xCD, 0xEF}));
}

}  // namespace
