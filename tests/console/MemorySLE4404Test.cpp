// The SLE4404 page's executors: their blocks line by line and the calls they make.
#include "MemoryTestFixture.h"

namespace {

using cwrec::Ord;
using cwrec::script;

class SLE4404Test : public MemoryTest {
  protected:
    static QStringList Log() { return LinesOf("SLE4404Respon"); }
};

TEST_F(SLE4404Test, ReadsShowRowsOfSixteenAndTheRemainder) {
    struct Case {
        const char* button;
        Ord ordinal;
        const char* length;
        size_t delivered;
        const char* header;
        const char* lengthLine;
        const char* success;
        const char* receiveLine;
    };
    const Case cases[] = {
        {"SLE4404ReadM", Ord::SLE4404ReadMemory, "51", 51,
         "SLE4404 Read Memory :", "     Receive Length = 0x033", "SLE4404 Read Memory Success",
         "Receive Data : 033 bytes : "},
        {"SLE4404ReadM", Ord::SLE4404ReadMemory, "16", 16,
         "SLE4404 Read Memory :", "     Receive Length = 0x010", "SLE4404 Read Memory Success",
         "Receive Data : 010 bytes : "},
        {"SLE4404ReadU", Ord::SLE4404ReadUser, "26", 7,
         "SLE4404 Read User Memory :", "     Receive Length = 0x01A",
         "SLE4404 Read User Memory Success", "Receive Data : 007 bytes : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.length);
        MainForm->SLE4404ClearClick();
        cwrec::ClearCalls();
        const std::vector<uint8_t> bytes = Counting(c.delivered, 0xA0);
        script().outData[c.ordinal] = bytes;
        Run(c.button, {"0", c.length});
        QStringList expected = {c.header, "     Starting Address : 0x000", c.lengthLine, c.success,
                                c.receiveLine};
        expected << Rows16(bytes, c.delivered) << Blanks12;
        EXPECT_EQ(Log(), expected);
        const cwrec::Call call = OnlyCall(c.ordinal);
        ASSERT_EQ(call.args.size(), 4u);
        EXPECT_EQ(call.args[0], RecordedCard);
        EXPECT_EQ(call.args[2], 0u);
        EXPECT_EQ(call.lengthIn, QString(c.length).toUInt());
    }
}

TEST_F(SLE4404Test, ReadOf51BytesEndsWithARowOfThree) {
    script().outData[Ord::SLE4404ReadMemory] = Counting(51);
    Run("SLE4404ReadM", {"0", "51"});
    const QStringList lines = Log();
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[8], "30 31 32 ");
}

TEST_F(SLE4404Test, EraseShowsItsParametersOnly) {
    Run("SLE4404EraseM", {"5", "10"});
    EXPECT_EQ(Log(), (QStringList{"SLE4404 Erase Memory :", "     Starting Address : 0x005",
                                  "     Receive Length = 0x00A", "SLE4404 Erase Memory Success",
                                  Blanks12}));
    EXPECT_EQ(OnlyCall(Ord::SLE4404Erase).args, (std::vector<uint64_t>{RecordedCard, 5, 10}));
}

TEST_F(SLE4404Test, VerificationsShowTheirCountsOnly) {
    struct Case {
        const char* button;
        Ord ordinal;
        const char* code;
        const char* header;
        const char* countLine;
        const char* success;
        std::vector<uint64_t> args;
    };
    const Case cases[] = {
        {"SLE4404VerifyU",
         Ord::SLE4404VerifyUserCode,
         "1A2B",
         "SLE4404 User Code Verification :",
         "     Verification Codes (0x02 bytes) : ",
         "SLE4404 User Code Verify Success",
         {RecordedCard, 0x1A, 0x2B}},
        {"SLE4404VerifyM",
         Ord::SLE4404VerifyMemoryCode,
         "01020304",
         "SLE4404 Memory Code Verification :",
         "     Verification Codes (0x04 bytes) : ",
         "SLE4404 Memory Code Verify Success",
         {RecordedCard, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MainForm->SLE4404ClearClick();
        cwrec::ClearCalls();
        Run(c.button, {"0", "", c.code});
        EXPECT_EQ(Log(), (QStringList{c.header, c.countLine, c.success, Blanks12}));
        EXPECT_EQ(OnlyCall(c.ordinal).args, c.args);
    }
}

}  // namespace
