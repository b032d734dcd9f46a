// The I2C page's executors: the I2C lines before the address line, and the dummy byte that
// only the read passes.
#include "MemoryTestFixture.h"

namespace {

using cwrec::Ord;
using cwrec::script;

class I2CTest : public MemoryTest {
  protected:
    static QStringList Log() { return LinesOf("I2CRespon"); }
};

TEST_F(I2CTest, ReadOf256BytesWithItsThreeBytes) {
    const std::vector<uint8_t> bytes = Counting(256, 0x33);
    script().outData[Ord::I2CRead] = bytes;
    Run("I2CReadM", {"0", "256", "", "A0", "00", "02"});
    QStringList expected = I2CExampleReadLines;
    expected << Rows16(bytes, 256) << Blanks12;
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Log().size(), 8 + 16 + 2);

    const cwrec::Call call = OnlyCall(Ord::I2CRead);
    ASSERT_EQ(call.args.size(), 7u);
    EXPECT_EQ(call.args[0], RecordedCard);
    EXPECT_EQ(call.args[1], 0xA0u);
    EXPECT_EQ(call.args[2], 0u);
    EXPECT_EQ(call.args[5], 0x00u);
    EXPECT_EQ(call.args[6], 0x02u);
    EXPECT_EQ(call.lengthIn, 256u);
}

TEST_F(I2CTest, ReadOfOneByteAt255AndBytesPassedUnchanged) {
    script().outData[Ord::I2CRead] = {0x5C};
    Run("I2CReadM", {"255", "1", "", "FF", "7E", "00"});
    EXPECT_EQ(Log(),
              (QStringList{"I2C Read Memory :", "     Command : FF", "     Dummy : 7E",
                           "     Number of Address Bytes : 00", "     Starting Address : 0x0FF",
                           "     Receive Length = 0x001", "I2C Read Memory Success",
                           "Receive Data : 001 bytes : ", "5C ", Blanks12}));
    const cwrec::Call call = OnlyCall(Ord::I2CRead);
    EXPECT_EQ(call.args[1], 0xFFu);
    EXPECT_EQ(call.args[2], 255u);
    EXPECT_EQ(call.args[5], 0x7Eu);
    EXPECT_EQ(call.args[6], 0x00u);
}

TEST_F(I2CTest, ReadFollowsTheDeliveredCountAndNeverMore) {
    struct Case {
        uint32_t reported;
        const char* receiveLine;
        size_t shown;
    };
    const Case cases[] = {
        {6, "Receive Data : 006 bytes : ", 6},
        {512, "Receive Data : 010 bytes : ", 16},  // cut to the 16 asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        MainForm->I2CClearClick();
        cwrec::ClearCalls();
        script().outData[Ord::I2CRead] = Counting(16, 0x01);
        script().deliveredLength[Ord::I2CRead] = c.reported;
        Run("I2CReadM", {"0", "16", "", "A1", "00", "01"});
        const QStringList lines = Log();
        ASSERT_GE(lines.size(), 8);
        EXPECT_EQ(lines[5], "     Receive Length = 0x010");
        EXPECT_EQ(lines[7], c.receiveLine);
        EXPECT_EQ(lines.mid(8, lines.size() - 9), Rows16(Counting(16, 0x01), c.shown));
        EXPECT_EQ(lines.last(), Blanks12);
    }
}

TEST_F(I2CTest, WriteHasNoDummyLineAndPassesNoDummy) {
    Run("I2CWriteM", {"16", "2", "1234", "A0", "5A", "02"});
    EXPECT_EQ(
        Log(),
        (QStringList{"I2C Write Memory :", "     Command : A0", "     Number of Address Bytes : 02",
                     "     Starting Address : 0x010", "     Send Data (0x002 bytes) : 12 34 ",
                     "I2C Write Memory Success", Blanks12}));
    const cwrec::Call call = OnlyCall(Ord::I2CWrite);
    ASSERT_EQ(call.args.size(), 6u);
    EXPECT_EQ(call.args[0], RecordedCard);
    EXPECT_EQ(call.args[1], 0xA0u);
    EXPECT_EQ(call.args[2], 16u);
    EXPECT_EQ(call.args[4], 2u);
    EXPECT_EQ(call.args[5], 0x02u);
    EXPECT_EQ(call.data, (std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_EQ(MainForm->I2CDummy, 0x5A);  // asked for and stored, but not sent
}

}  // namespace
