// The whole road of each memory-card family: the real card library on the virtual bench,
// a card inserted, connected as "Memory Card", its code verified, written and read back.
#include <QTest>

#include "Bench.h"
#include "MemoryTestSupport.h"

namespace {

class MemoryRoad : public WindowsTest {
  protected:
    void SetUp() override {
        sim::Bench::Instance().Reset(sim::Bench::Layout::Empty);
        sim::Bench::Instance().SetReaders({sim::Bench::kDesktopReader});
        WindowsTest::SetUp();
    }

    // The card in reader 0, the windows up, and the card connected by tracking.
    void StartWithCard(const char* model) {
        ASSERT_TRUE(sim::Bench::Instance().Insert(0, sim::Bench::MakeCard(model)));
        Start();
        ASSERT_EQ(MainForm->ReaderCount, 1u);
        MainForm->ConnectTimerTimer();
        ASSERT_EQ(MainForm->CardConnected, 1);
    }
};

struct Road {
    const char* model;
    const char* log;
    const char* verifyButton;  // null: the family has no code
    Input verify;
    const char* verified;
    const char* writeButton;
    Input write;
    const char* written;
    const char* readButton;
    Input read;
    const char* readSuccess;
    const char* receiveLine;
    const char* dataLine;
};

const Road Roads[] = {
    {"SLE4442",
     "SLE4442Respon",
     "SLE4442Verify",
     {"0", "", "FFFFFF"},
     "SLE4442 Verify Success",
     "SLE4442WriteM",
     {"64", "4", "DEADBEEF"},
     "SLE4432/4442 Write Main Memory Success",
     "SLE4442ReadM",
     {"64", "4"},
     "SLE4432/4442 Read Main Memory Success",
     "Receive Data : 004 bytes : ",
     "DE AD BE EF "},
    {"SLE4428",
     "SLE4428Respon",
     "SLE4428PSC",
     {"0", "", "FFFF"},
     "SLE4428 PSC Verification Success",
     "SLE4428WriteM",
     {"16", "3", "0A0B0C"},
     "SLE4418/4428 Write Main Memory Success",
     "SLE4428ReadM",
     {"16", "3"},
     "SLE4418/4428 Read Main Memory Success",
     "Receive Data : 003 bytes : ",
     "0A 0B 0C "},
    {"SLE4404",
     "SLE4404Respon",
     "SLE4404VerifyU",
     {"0", "", "FFFF"},
     "SLE4404 User Code Verify Success",
     "SLE4404WriteU",
     {"0", "2", "0000"},
     "SLE4404 Write User Memory Success",
     "SLE4404ReadU",
     {"0", "2"},
     "SLE4404 Read User Memory Success",
     "Receive Data : 002 bytes : ",
     "00 00 "},
    {"SLE4436",
     "SLE4436Respon",
     "SLE4436Verify",
     {"0", "", "FFFFFF"},
     "SLE4436/5536 Verify Success",
     "SLE4436WriteM",
     {"20", "2", "1234"},
     "SLE4406/4436/5536 Write Memory Success",
     "SLE4436ReadM",
     {"20", "2"},
     "SLE4406/4436/5536 Read Memory Success",
     "Receive Data : 02 bytes : ",
     "12 34 "},
    {"I2C EEPROM 24C64",
     "I2CRespon",
     nullptr,
     {},
     nullptr,
     "I2CWriteM",
     {"16", "2", "CAFE", "A0", "00", "02"},
     "I2C Write Memory Success",
     "I2CReadM",
     {"16", "2", "", "A0", "00", "02"},
     "I2C Read Memory Success",
     "Receive Data : 002 bytes : ",
     "CA FE "},
    {"I2C EEPROM 24C02",
     "I2CRespon",
     nullptr,
     {},
     nullptr,
     "I2CWriteM",
     {"16", "2", "CAFE", "A0", "00", "01"},
     "I2C Write Memory Success",
     "I2CReadM",
     {"16", "2", "", "A1", "00", "01"},
     "I2C Read Memory Success",
     "Receive Data : 002 bytes : ",
     "CA FE "},
};

TEST_F(MemoryRoad, InsertConnectVerifyWriteAndReadBack) {
    for (const Road& road : Roads) {
        SCOPED_TRACE(road.model);
        ASSERT_NO_FATAL_FAILURE(StartWithCard(road.model));
        EXPECT_EQ(MainForm->Protocol->Caption(), "Memory Card");

        if (road.verifyButton != nullptr) {
            RunAsUser(road.verifyButton, road.verify);
            EXPECT_TRUE(LinesOf(road.log).contains(road.verified));
        }
        RunAsUser(road.writeButton, road.write);
        EXPECT_TRUE(LinesOf(road.log).contains(road.written));
        RunAsUser(road.readButton, road.read);
        const QStringList lines = LinesOf(road.log);
        const qsizetype success = lines.indexOf(road.readSuccess);
        ASSERT_GE(success, 0) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.value(success + 1), road.receiveLine);
        EXPECT_EQ(lines.value(success + 2), road.dataLine);
        EXPECT_EQ(lines.last(), Blanks12);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join('|').toStdString();
        EXPECT_EQ(MainForm->Busy, 0);

        // The next family on a fresh bench and fresh windows.
        TearDown();
        SetUp();
        boxes.Clear();
    }
}

// Typed as the user types: the field's text replaced, one key at a time.
void TypeInto(TMaskEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// "+200" typed as the address of a write: OK refuses it, and the card's memory is untouched
// where the write before it had put its data, and at 200.
TEST_F(MemoryRoad, AWriteToASignedAddressWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithCard("SLE4442"));
    RunAsUser("SLE4442Verify", {"0", "", "FFFFFF"});
    RunAsUser("SLE4442WriteM", {"64", "4", "DEADBEEF"});
    const auto readBack = [](const char* address) {
        RunAsUser("SLE4442ReadM", {address, "4"});
        const QStringList lines = LinesOf("SLE4442Respon");
        return lines.value(lines.size() - 2);  // the data row before the closing line
    };
    EXPECT_EQ(readBack("64"), "DE AD BE EF ");
    const QString at200 = readBack("200");
    boxes.Clear();

    OpenMemoryDialog("SLE4442WriteM");
    ActivateWindow(MemDataDlg);
    TypeInto(MemDataDlg->AddrEdit, "+200");
    TypeInto(MemDataDlg->DataLenEdit, "4");
    TypeInto(MemDataDlg->DataEdit, "00000000");
    ASSERT_EQ(MemDataDlg->AddrEdit->Text(), "+200");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(boxes.Texts().last(), "Starting Address Input Error!");
    EXPECT_TRUE(MemDataDlg->isVisible());
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(MemDataDlg->isVisible());

    EXPECT_EQ(readBack("64"), "DE AD BE EF ");
    EXPECT_EQ(readBack("200"), at200);
}

// Without its code the card refuses the write, and the console reports the library's code.
TEST_F(MemoryRoad, WriteWithoutTheCodeIsReportedAsAFailure) {
    ASSERT_NO_FATAL_FAILURE(StartWithCard("SLE4442"));
    RunAsUser("SLE4442WriteM", {"64", "1", "00"});
    EXPECT_EQ(boxes.Texts(), QStringList{"SLE4432/4442 Write Main Memory Fail!"});
    const QStringList lines = LinesOf("SLE4442Respon");
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(
        "SLE4432/4442 Write Main Memory Fail, return code=0x00000000"));
    EXPECT_EQ(lines.last(), Blanks12);
}

// The I2C page's own example on the bench's I2C card: a random read of 256 bytes from 0 with
// the write select, dummy 00 and two address bytes.
TEST_F(MemoryRoad, I2cReadOf256BytesWithCommandA0AndTwoAddressBytes) {
    ASSERT_NO_FATAL_FAILURE(StartWithCard("I2C EEPROM 24C64"));
    RunAsUser("I2CWriteM", {"0", "2", "CAFE", "A0", "00", "02"});
    MainForm->I2CRespon->Clear();

    RunAsUser("I2CReadM", {"0", "256", "", "A0", "00", "02"});
    std::vector<uint8_t> memory(256, 0xFF);  // a fresh chip, then the two bytes written
    memory[0] = 0xCA;
    memory[1] = 0xFE;
    QStringList expected = I2CExampleReadLines;
    expected << Rows16(memory, 256) << Blanks12;
    EXPECT_EQ(LinesOf("I2CRespon").join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join('|').toStdString();
}

// What the chip would not acknowledge is refused, and reported as the page reports a failure.
TEST_F(MemoryRoad, I2cCardRefusesWhatItsChipDoesNotTake) {
    const struct {
        const char* model;
        Input read;
    } cases[] = {
        {"I2C EEPROM 24C64", {"0", "16", "", "A0", "00", "01"}},  // one address byte
        {"I2C EEPROM 24C64", {"0", "16", "", "A2", "00", "02"}},  // another chip's select
        {"I2C EEPROM 24C02", {"0", "16", "", "A0", "00", "02"}},  // two address bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.read.command.toStdString() << " "
                                        << c.read.addrBytes.toStdString());
        ASSERT_NO_FATAL_FAILURE(StartWithCard(c.model));
        RunAsUser("I2CReadM", c.read);
        EXPECT_EQ(boxes.Texts(), QStringList{"I2C Read Memory Fail!"});
        const QStringList lines = LinesOf("I2CRespon");
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[lines.size() - 2], "I2C Read Memory Fail, return code=0x0000000080100004");
        TearDown();
        SetUp();
        boxes.Clear();
    }
}

// The chip's protect bit as the page shows it: 00 for a byte protected for good, 01 for one
// that may still be written.
TEST_F(MemoryRoad, Sle4428ReadWithProtectBitsShowsAProtectedByteAs00) {
    ASSERT_NO_FATAL_FAILURE(StartWithCard("SLE4428"));
    RunAsUser("SLE4428PSC", {"0", "", "FFFF"});
    RunAsUser("SLE4428WriteP", {"16", "3", "0A0B0C"});
    ASSERT_TRUE(
        LinesOf("SLE4428Respon").contains("SLE4418/4428 Write Memory With Protect Bit Success"))
        << LinesOf("SLE4428Respon").join('\n').toStdString();

    RunAsUser("SLE4428ReadP", {"15", "5"});
    const QStringList lines = LinesOf("SLE4428Respon");
    const qsizetype success =
        lines.indexOf("SLE4418/4428 Read Main Memory With Protect Bit Success");
    ASSERT_GE(success, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(success + 1).join('|').toStdString(),
              "Receive Data : 0x005 bytes : |Data:FF 0A 0B 0C FF |PBit:01 00 00 00 01 |" +
                  Blanks12.toStdString());
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join('|').toStdString();
}

}  // namespace
