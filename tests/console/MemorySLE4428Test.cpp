// The SLE4418/4428 page's executors: their blocks line by line and the calls they make.
#include "MemoryTestFixture.h"

namespace {

using cwrec::Ord;
using cwrec::script;

class SLE4428Test : public MemoryTest {
  protected:
    static QStringList Log() { return LinesOf("SLE4428Respon"); }
};

TEST_F(SLE4428Test, ReadWithProtectBitsShowsPairsOfRows) {
    struct Case {
        size_t delivered;
        const char* receiveLine;
    };
    const Case cases[] = {
        {16, "Receive Data : 0x010 bytes : "},
        {20, "Receive Data : 0x014 bytes : "},
        {0, "Receive Data : 0x000 bytes : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delivered);
        MainForm->SLE4428ClearClick();
        cwrec::ClearCalls();
        const std::vector<uint8_t> data = Counting(c.delivered, 0x10);
        std::vector<uint8_t> bits(c.delivered);
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = i % 3 == 0 ? 1 : 0;
        script().outData[Ord::SLE4428ReadWithProtect] = data;
        script().protectBits = bits;
        Run("SLE4428ReadP", {"5", "24"});

        QStringList expected = {
            "SLE4418/4428 Read Memory With Protect Bit:", "     Starting Address : 0x005",
            "     Receive Length = 0x018", "SLE4418/4428 Read Main Memory With Protect Bit Success",
            c.receiveLine};
        for (size_t offset = 0; offset < c.delivered; offset += 16) {
            const size_t n = std::min<size_t>(16, c.delivered - offset);
            expected << "Data:" + HexOf(data, offset, n) << "PBit:" + HexOf(bits, offset, n);
        }
        expected << Blanks12;
        EXPECT_EQ(Log(), expected);

        const cwrec::Call call = OnlyCall(Ord::SLE4428ReadWithProtect);
        ASSERT_EQ(call.args.size(), 5u);
        EXPECT_EQ(call.args[0], RecordedCard);
        EXPECT_NE(call.args[1], 0u);
        EXPECT_NE(call.args[2], 0u);
        EXPECT_NE(call.args[1], call.args[2]);
        EXPECT_EQ(call.args[3], 5u);
        EXPECT_EQ(call.lengthIn, 24u);
    }
    // The last case delivered nothing: the receive line is followed by the closing line.
    EXPECT_EQ(Log().size(), 6);
}

TEST_F(SLE4428Test, ReadOf1024BytesFromZero) {
    const std::vector<uint8_t> bytes = Counting(1024);
    script().outData[Ord::SLE4428ReadMain] = bytes;
    Run("SLE4428ReadM", {"0", "1024"});
    QStringList expected = {"SLE4418/4428 Read Main Memory :", "     Starting Address : 0x000",
                            "     Receive Length = 0x400", "SLE4418/4428 Read Main Memory Success",
                            "Receive Data : 400 bytes : "};
    expected << Rows16(bytes, 1024) << Blanks12;
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Log().size(), 5 + 64 + 2);
    const cwrec::Call call = OnlyCall(Ord::SLE4428ReadMain);
    EXPECT_EQ(call.args[2], 0u);
    EXPECT_EQ(call.lengthIn, 1024u);
}

TEST_F(SLE4428Test, ReadWithProtectBitsOf1024BytesGives128Lines) {
    script().outData[Ord::SLE4428ReadWithProtect] = Counting(1024);
    script().protectBits = std::vector<uint8_t>(1024, 1);
    Run("SLE4428ReadP", {"0", "1024"});
    EXPECT_EQ(Log().size(), 5 + 128 + 1);
    EXPECT_EQ(Log().value(2), "     Receive Length = 0x400");
}

TEST_F(SLE4428Test, ReadMainFollowsTheDeliveredCount) {
    script().outData[Ord::SLE4428ReadMain] = Counting(32);
    Run("SLE4428ReadM", {"0", "40"});
    QStringList expected = {"SLE4418/4428 Read Main Memory :", "     Starting Address : 0x000",
                            "     Receive Length = 0x028", "SLE4418/4428 Read Main Memory Success",
                            "Receive Data : 020 bytes : "};
    expected << Rows16(Counting(32), 32) << Blanks12;
    EXPECT_EQ(Log(), expected);
}

TEST_F(SLE4428Test, PscVerificationPassesTwoBytes) {
    Run("SLE4428PSC", {"0", "", "C3E1"});
    EXPECT_EQ(Log(),
              (QStringList{"SLE4428 PSC Verification :", "     Verification Codes (0x02 bytes) : ",
                           "SLE4428 PSC Verification Success", Blanks12}));
    EXPECT_EQ(OnlyCall(Ord::SLE4428Verify).args, (std::vector<uint64_t>{RecordedCard, 0xC3, 0xE1}));
}

}  // namespace
