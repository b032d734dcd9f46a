// The SLE4432/4442 page's executors: their blocks line by line and the calls they make.
#include "MemoryTestFixture.h"

namespace {

using cwrec::Ord;
using cwrec::script;

class SLE4442Test : public MemoryTest {
  protected:
    static QStringList Log() { return LinesOf("SLE4442Respon"); }
};

TEST_F(SLE4442Test, ReadMainShowsRowsOfWhatWasDelivered) {
    struct Case {
        const char* what;
        const char* addr;
        uint32_t asked;
        size_t delivered;
        const char* addrLine;
        const char* lengthLine;
        const char* receiveLine;
    };
    const Case cases[] = {
        {"32 bytes from 0", "0", 32, 32, "     Starting Address : 0x000",
         "     Receive Length = 0x020", "Receive Data : 020 bytes : "},
        {"5 bytes", "200", 5, 5, "     Starting Address : 0x0C8", "     Receive Length = 0x005",
         "Receive Data : 005 bytes : "},
        {"256 bytes", "0", 256, 256, "     Starting Address : 0x000", "     Receive Length = 0x100",
         "Receive Data : 100 bytes : "},
        {"fewer than asked", "16", 32, 10, "     Starting Address : 0x010",
         "     Receive Length = 0x020", "Receive Data : 00A bytes : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainForm->SLE4442ClearClick();
        cwrec::ClearCalls();
        const std::vector<uint8_t> bytes = Counting(c.delivered, 0x40);
        script().outData[Ord::SLE4442ReadMain] = bytes;
        Run("SLE4442ReadM", {c.addr, QString::number(c.asked)});

        QStringList expected = {"SLE4432/4442 Read Main Memory :", c.addrLine, c.lengthLine,
                                "SLE4432/4442 Read Main Memory Success", c.receiveLine};
        expected << Rows16(bytes, c.delivered) << Blanks12;
        EXPECT_EQ(Log(), expected);

        const cwrec::Call call = OnlyCall(Ord::SLE4442ReadMain);
        ASSERT_EQ(call.args.size(), 4u);
        EXPECT_EQ(call.args[0], RecordedCard);
        EXPECT_EQ(call.args[2], QString(c.addr).toUInt());
        EXPECT_EQ(call.lengthIn, c.asked);
        EXPECT_EQ(MainForm->MemReadLen, c.asked);
    }
}

TEST_F(SLE4442Test, ReadMainCutsALengthAboveTheOneAsked) {
    script().outData[Ord::SLE4442ReadMain] = Counting(32);
    script().deliveredLength[Ord::SLE4442ReadMain] = 300;
    Run("SLE4442ReadM", {"0", "32"});
    QStringList expected = {"SLE4432/4442 Read Main Memory :", "     Starting Address : 0x000",
                            "     Receive Length = 0x020", "SLE4432/4442 Read Main Memory Success",
                            "Receive Data : 020 bytes : "};
    expected << Rows16(Counting(32), 32) << Blanks12;
    EXPECT_EQ(Log(), expected);
}

TEST_F(SLE4442Test, FourByteReadsShowOneLine) {
    struct Case {
        const char* button;
        Ord ordinal;
        const char* header;
        const char* success;
    };
    const Case cases[] = {
        {"SLE4442ReadP", Ord::SLE4442ReadProtect,
         "SLE4432/4442 Read Protect Memory : ", "SLE4432/4442 Read Protect Memory Success"},
        {"SLE4442ReadS", Ord::SLE4442ReadSecurity,
         "SLE4442 Read Security Memory :", "SLE4442 Read Security Memory Success"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MainForm->SLE4442ClearClick();
        cwrec::ClearCalls();
        script().outData[c.ordinal] = {0x07, 0xA1, 0xB2, 0xC3};
        Run(c.button, {});
        EXPECT_EQ(Log(), (QStringList{c.header, "     Starting Address : 0x000",
                                      "     Receive Length = 0x004", c.success,
                                      "Receive Data : 004 bytes : ", "07 A1 B2 C3 ", Blanks12}));
        const cwrec::Call call = OnlyCall(c.ordinal);
        EXPECT_EQ(call.args.size(), 2u);  // neither address nor length
        EXPECT_EQ(call.args[0], RecordedCard);
    }
}

TEST_F(SLE4442Test, WriteOf32BytesCountsInThreeDigits) {
    const std::vector<uint8_t> bytes = Counting(32, 0xE0);
    QString typed;
    for (uint8_t b : bytes) typed += QString("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    Run("SLE4442WriteM", {"0", "32", typed});
    EXPECT_EQ(Log().value(2), "     Send Data (0x020 bytes) : " + HexOf(bytes, 0, 32));
}

TEST_F(SLE4442Test, VerificationPassesThreeBytesAndShowsOnlyTheirCount) {
    Run("SLE4442Verify", {"0", "", "FFA512"});
    EXPECT_EQ(Log(),
              (QStringList{"SLE4442 Verification :", "     Verification Codes (0x03 bytes) : ",
                           "SLE4442 Verify Success", Blanks12}));
    const cwrec::Call call = OnlyCall(Ord::SLE4442Verify);
    EXPECT_EQ(call.args, (std::vector<uint64_t>{RecordedCard, 0xFF, 0xA5, 0x12}));
}

}  // namespace
