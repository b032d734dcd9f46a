// What the five memory-card pages share: their controls, the opening of every command button,
// the failure report of every executor form, Busy around the call, Clear, and the block and call
// of every write of data.
#include <QFont>
#include <QPalette>

#include "MemoryTestFixture.h"

namespace {

using cwrec::Ord;

class MemoryPagesTest : public MemoryTest {};

struct ButtonCase {
    const char* page;
    const char* button;
    const char* caption;
    const char* hint;
    int32_t code;
    const char* dialogCaption;
    const char* dataLabel;  // null: left as it was
};

const ButtonCase Buttons[] = {
    {"SLE4442Sheet", "SLE4442ReadM", "Read &Main", "Read Main Memory ", 1,
     "SLE4442 Read Main Memory", nullptr},
    {"SLE4442Sheet", "SLE4442WriteM", "&Write Main", "Write Main Memory", 4,
     "SLE4442 Write Main Memory", "Data to Send"},
    {"SLE4442Sheet", "SLE4442ReadP", "Read &Protect", "Read Protect Memory", 2,
     "SLE4442 Read Protect Memory", nullptr},
    {"SLE4442Sheet", "SLE4442WriteP", "Write Pr&otect", "Write Protect Memory", 5,
     "SLE4442 Write Protect Memory", "Data to Send"},
    {"SLE4442Sheet", "SLE4442ReadS", "Read &Security", "Read Security Memory only for SLE4442", 3,
     "SLE4442 Read Security Memory", nullptr},
    {"SLE4442Sheet", "SLE4442WriteS", "Wr&ite Security", "Write Security Memory only for SLE4442",
     6, "SLE4442 Write Security Memory", "Data to Send"},
    {"SLE4442Sheet", "SLE4442Verify", "&Verification", "Verification only for SLE4442", 7,
     "SLE4442 Compare Verification Data", "Data to Comp"},
    {"SLE4428Sheet", "SLE4428ReadM", "Read &Memory", "Read Memory", 8, "SLE4428 Read Main Memory",
     nullptr},
    {"SLE4428Sheet", "SLE4428ReadP", "  Read Mem && &P ", "Read Memory with Protect bit", 9,
     "SLE4428 Read Memory with Protect Bit", nullptr},
    {"SLE4428Sheet", "SLE4428WriteM", "&Write Memory", "Write Memory", 10,
     "SLE4428 Write Main Memory", "Data to Send"},
    {"SLE4428Sheet", "SLE4428WriteP", "  Write M&em && P", "Write Memory with Protect bit", 11,
     "SLE4428 Write Memory with Protect Bit", "Data to Send"},
    {"SLE4428Sheet", "SLE4428WritePB", "Wri&te Protect bit",
     "Write Protect Bit with data comparison", 12,
     "SLE4428 Write Protect Bit with Data Comparision", "Data to Send"},
    {"SLE4428Sheet", "SLE4428PSC", "PSC &Verify", "PSC Verification only for SLE4428", 13,
     "SLE4428 PSC Verification", "Data to Comp"},
    {"SLE4404", "SLE4404ReadM", "Read &Memory", "Read Memory", 14, "SLE4404 Read Memory", nullptr},
    {"SLE4404", "SLE4404ReadU", "Read &U Mem", "Read User Memory", 15, "SLE4404 Read User Memory",
     nullptr},
    {"SLE4404", "SLE4404WriteM", "&Write Memory", "Write Memory", 16, "SLE4404 Write Memory",
     "Data to Send"},
    {"SLE4404", "SLE4404WriteU", "Wri&te U Mem", "Write User Memory", 17,
     "SLE4404 Write User Memory", "Data to Send"},
    {"SLE4404", "SLE4404EraseM", "&Erase Memory", "Erase Memory", 18, "SLE4404 Erase Memory",
     nullptr},
    {"SLE4404", "SLE4404VerifyU", "U Code &Verify", "User Code Verification", 19,
     "SLE4404 User Code Verification", "Data to Comp"},
    {"SLE4404", "SLE4404VerifyM", "M Code Veri&fy", "Memory Code Verification", 20,
     "SLE4404 Memory Code Verification", "Data to Comp"},
    {"SLE4436Sheet", "SLE4436ReadM", "Read &Memory", "Read Memory", 21, "SLE4436 Read Memory",
     nullptr},
    {"SLE4436Sheet", "SLE4436ReadC", "Read &Stages", "Read Counter Stage", 22,
     "SLE4436 Read Counter Stages", nullptr},
    {"SLE4436Sheet", "SLE4436WriteM", "&Write Memory", "Write Memory", 23, "SLE4436 Write Memory",
     "Data to Send"},
    {"SLE4436Sheet", "SLE4436WriteC", "Wri&te Stages", "Write Counter Stages", 24,
     "SLE4436 Write Counter Memory", "Data to Send"},
    {"SLE4436Sheet", "SLe4436Reload", "Rel&oad", "Reload Counter Stage", 25, "SLE4436 Reload",
     nullptr},
    {"SLE4436Sheet", "SLE4436Verify", "&Verification", "Transport Code Verification", 26,
     "SLE4436 Transport Code Verification", "Data to Comp"},
    {"I2CSheet", "I2CReadM", "Read &Memory", "Read Memory", 28, "I2C Read Memory", nullptr},
    {"I2CSheet", "I2CWriteM", "&Write Memory", "Write Memory", 29, "I2C Write Memory",
     "Data to Send"},
};

TEST_F(MemoryPagesTest, ButtonsStandInOrderOnTheirPages) {
    QString page;
    int lastRight = -1;
    QWidget* previous = nullptr;
    for (const ButtonCase& c : Buttons) {
        SCOPED_TRACE(c.button);
        auto* sheet = MainForm->findChild<TTabSheet*>(c.page);
        ASSERT_NE(sheet, nullptr);
        auto* button = sheet->findChild<TBitBtn*>(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.caption);
        EXPECT_EQ(button->toolTip(), c.hint);
        EXPECT_EQ(button->height(), 40);
        if (QString(c.page) == "SLE4442Sheet") {
            EXPECT_EQ(button->width(), 111);
        }
        const int left = button->mapTo(sheet, QPoint(0, 0)).x();
        if (page == c.page) {
            EXPECT_GT(left, lastRight);
            QWidget* next = previous->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
            EXPECT_EQ(next, button);
        }
        page = c.page;
        lastRight = left + button->width() - 1;
        previous = button;
    }
}

TEST_F(MemoryPagesTest, EveryButtonOpensTheDialogForItsCode) {
    for (const ButtonCase& c : Buttons) {
        SCOPED_TRACE(c.button);
        Dlg()->Label2->SetCaption("unchanged");
        Open(c.button);
        EXPECT_EQ(MainForm->MemoryCommand, c.code);
        EXPECT_EQ(Dlg()->Caption(), c.dialogCaption);
        EXPECT_EQ(Dlg()->Label2->Caption(), c.dataLabel != nullptr ? c.dataLabel : "unchanged");
        EXPECT_FALSE(MainForm->isEnabled());
        Dlg()->BitBtn2->click();
        EXPECT_TRUE(MainForm->isEnabled());
    }
    EXPECT_TRUE(cwrec::Calls().empty());
}

TEST_F(MemoryPagesTest, LogPanelsAndClearButtons) {
    struct Page {
        const char* sheet;
        const char* log;
        const char* clear;
        const char* clearCaption;
    };
    const Page pages[] = {
        {"SLE4442Sheet", "SLE4442Respon", "SLE4442Clear", "&Clear"},
        {"SLE4428Sheet", "SLE4428Respon", "SLE4428Clear", "&Clear"},
        {"SLE4404", "SLE4404Respon", "SLE4404Clear", "Clear"},
        {"SLE4436Sheet", "SLE4436Respon", "SLE4436Clear", "Clear"},
        {"I2CSheet", "I2CRespon", "I2CClear", "Clear"},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.sheet);
        auto* sheet = MainForm->findChild<TTabSheet*>(p.sheet);
        auto* log = sheet->findChild<TMemo*>(p.log);
        auto* clear = sheet->findChild<TBitBtn*>(p.clear);
        ASSERT_NE(log, nullptr);
        ASSERT_NE(clear, nullptr);
        EXPECT_FALSE(log->isReadOnly());
        EXPECT_EQ(log->palette().color(QPalette::Text), ToQColor(clWhite));
        EXPECT_EQ(log->palette().color(QPalette::Base), ToQColor(clTeal));
        EXPECT_TRUE(log->font().fixedPitch() || log->font().styleHint() == QFont::TypeWriter);
        EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(clear->text(), p.clearCaption);
        EXPECT_EQ(clear->width(), log->width());
        EXPECT_GT(clear->y(), log->y() + log->height() - 1);
        bool hasResponseLabel = false;
        for (TLabel* label : sheet->findChildren<TLabel*>())
            hasResponseLabel = hasResponseLabel || label->Caption() == "Response :";
        EXPECT_TRUE(hasResponseLabel);
    }
    EXPECT_EQ(MainForm->SLE4442StausLab->Caption(), "");
    EXPECT_NE(MainForm->Panel4, nullptr);
    EXPECT_NE(MainForm->Panel5, nullptr);
    EXPECT_NE(MainForm->Panel6, nullptr);
    EXPECT_NE(MainForm->Panel7, nullptr);
    EXPECT_NE(MainForm->Panel8, nullptr);
    EXPECT_EQ(MainForm->SLE4428ReadM->parentWidget(), MainForm->Panel6);
    EXPECT_EQ(MainForm->SLE4404ReadM->parentWidget(), MainForm->Panel8);
}

TEST_F(MemoryPagesTest, ClearEmptiesOnlyItsOwnPage) {
    Run("SLE4442ReadP", {});
    Run("SLE4404EraseM", {"0", "1"});
    ASSERT_FALSE(LinesOf("SLE4442Respon").isEmpty());
    MainForm->findChild<TBitBtn*>("SLE4442Clear")->click();
    EXPECT_TRUE(LinesOf("SLE4442Respon").isEmpty());
    EXPECT_FALSE(LinesOf("SLE4404Respon").isEmpty());
    MainForm->findChild<TBitBtn*>("SLE4442Clear")->click();
    EXPECT_TRUE(LinesOf("SLE4442Respon").isEmpty());
    Run("SLE4442ReadP", {});
    EXPECT_EQ(LinesOf("SLE4442Respon").value(0), "SLE4432/4442 Read Protect Memory : ");
    for (const char* clear : {"SLE4428Clear", "SLE4404Clear", "SLE4436Clear", "I2CClear"}) {
        MainForm->findChild<TBitBtn*>(clear)->click();
    }
    EXPECT_TRUE(LinesOf("SLE4404Respon").isEmpty());
    EXPECT_FALSE(LinesOf("SLE4442Respon").isEmpty());
}

// One command of each form on each page, failing: the box comes first, with Busy still set
// and no failure line yet; then the failure line and the closing line.
TEST_F(MemoryPagesTest, FailureIsShownBeforeItIsLogged) {
    struct Case {
        const char* button;
        Input in;
        Ord ordinal;
        const char* log;
        const char* operation;
    };
    const Case cases[] = {
        {"SLE4442ReadM",
         {"0", "32"},
         Ord::SLE4442ReadMain,
         "SLE4442Respon",
         "SLE4432/4442 Read Main Memory"},
        {"SLE4442ReadS",
         {},
         Ord::SLE4442ReadSecurity,
         "SLE4442Respon",
         "SLE4442 Read Security Memory"},
        {"SLE4442Verify",
         {"0", "", "FFFFFF"},
         Ord::SLE4442Verify,
         "SLE4442Respon",
         "SLE4442 Verify"},
        {"SLE4428ReadP",
         {"0", "16"},
         Ord::SLE4428ReadWithProtect,
         "SLE4428Respon",
         "SLE4418/4428 Read Main Memory With Protect Bit"},
        {"SLE4428WriteM",
         {"0", "1", "AA"},
         Ord::SLE4428WriteMain,
         "SLE4428Respon",
         "SLE4418/4428 Write Main Memory"},
        {"SLE4404EraseM", {"0", "4"}, Ord::SLE4404Erase, "SLE4404Respon", "SLE4404 Erase Memory"},
        {"SLE4404VerifyU",
         {"0", "", "1234"},
         Ord::SLE4404VerifyUserCode,
         "SLE4404Respon",
         "SLE4404 User Code Verify"},
        {"SLE4436ReadC",
         {},
         Ord::SLE4436ReadCounter,
         "SLE4436Respon",
         "SLE4406/4436/5536 Read Counter Stages"},
        {"SLe4436Reload",
         {"3"},
         Ord::SLE4436ReloadCounter,
         "SLE4436Respon",
         "SLE4406/4436/5536 Reload"},
        {"I2CWriteM",
         {"0", "1", "01", "A0", "00", "01"},
         Ord::I2CWrite,
         "I2CRespon",
         "I2C Write Memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString op = c.operation;
        const QString failureLine = op + " Fail, return code=0x0000000080100069";
        cwrec::FailNext(c.ordinal, CW_W_REMOVED_CARD);
        int busyInCall = -1;
        cwrec::OnCall = [&busyInCall](const cwrec::Call&) { busyInCall = MainForm->Busy; };
        bool checkedWhileOpen = false;
        boxes.WhileOpen = [&](const QString&) {
            checkedWhileOpen = true;
            EXPECT_EQ(MainForm->Busy, 1);
            EXPECT_FALSE(LinesOf(c.log).contains(failureLine));
            EXPECT_FALSE(Dlg()->isVisible());
        };
        boxes.Clear();
        Run(c.button, c.in);
        boxes.WhileOpen = nullptr;
        cwrec::OnCall = nullptr;
        EXPECT_TRUE(checkedWhileOpen);
        EXPECT_EQ(busyInCall, 1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, op + " Fail!");
        EXPECT_EQ(boxes.boxes[0].caption, QString());
        const QStringList lines = LinesOf(c.log);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[lines.size() - 2], failureLine);
        EXPECT_EQ(lines.last(), Blanks12);
        for (const QString& line : lines) {
            EXPECT_FALSE(line.contains("Success"));
            EXPECT_FALSE(line.startsWith("Receive Data"));
        }
        EXPECT_EQ(MainForm->Busy, 0);
        EXPECT_TRUE(MainForm->isEnabled());
        MainForm->findChild<TBitBtn*>(QString(c.log).replace("Respon", "Clear"))->click();
    }
}

TEST_F(MemoryPagesTest, BusyIsSetAroundEveryCall) {
    const struct {
        const char* button;
        Input in;
    } cases[] = {
        {"SLE4442WriteS", {"0", "1", "01"}},
        {"SLE4428PSC", {"0", "", "0102"}},
        {"SLE4404ReadU", {"0", "2"}},
        {"SLE4436WriteC", {"2", "", "01"}},
        {"I2CReadM", {"0", "1", "", "A1", "00", "01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        std::vector<int> busy;
        cwrec::OnCall = [&busy](const cwrec::Call&) { busy.push_back(MainForm->Busy); };
        Run(c.button, c.in);
        cwrec::OnCall = nullptr;
        EXPECT_EQ(busy, std::vector<int>{1});
        EXPECT_EQ(MainForm->Busy, 0);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(MemoryPagesTest, FailingCodeIsPrintedInSixteenDigits) {
    cwrec::FailNext(Ord::SLE4404WriteMemory, 0x0000ABCD);
    Run("SLE4404WriteM", {"0", "1", "00"});
    const QStringList lines = LinesOf("SLE4404Respon");
    EXPECT_TRUE(lines.contains("SLE4404 Write Memory Fail, return code=0x000000000000ABCD"));
}

// Every write of data into a card's memory, on whichever page: its block shows the address and
// the bytes sent, and the call gets the card, the address, the bytes and their count.
struct WriteCase {
    const char* button;
    const char* log;
    Ord ordinal;
    Input in;
    QStringList block;  // up to the closing line
    uint32_t address;
    std::vector<uint8_t> data;
};

const char* const Send0A0B0C = "     Send Data (0x003 bytes) : 0A 0B 0C ";
const std::vector<uint8_t> Bytes0A0B0C = {0x0A, 0x0B, 0x0C};

const WriteCase Writes[] = {
    {"SLE4442WriteM",
     "SLE4442Respon",
     Ord::SLE4442WriteMain,
     {"32", "3", "0A0B0C"},
     {"SLE4432/4442 Write Main Memory :", "     Starting Address : 0x020", Send0A0B0C,
      "SLE4432/4442 Write Main Memory Success"},
     32,
     Bytes0A0B0C},
    {"SLE4442WriteP",
     "SLE4442Respon",
     Ord::SLE4442WriteProtect,
     {"31", "3", "0A0B0C"},
     {"SLE4432/4442 Write Protect Memory :", "     Starting Address : 0x01F", Send0A0B0C,
      "SLE4432/4442 Write Protect Memory Success"},
     31,
     Bytes0A0B0C},
    {"SLE4442WriteS",
     "SLE4442Respon",
     Ord::SLE4442WriteSecurity,
     {"1", "3", "0A0B0C"},
     {"SLE4442 Write Security Memory :", "     Starting Address : 0x001", Send0A0B0C,
      "SLE4442 Write Security Memory Success"},
     1,
     Bytes0A0B0C},
    {"SLE4428WriteM",
     "SLE4428Respon",
     Ord::SLE4428WriteMain,
     {"16", "3", "0A0B0C"},
     {"SLE4418/4428 Write Main Memory :", "     Starting Address : 0x010", Send0A0B0C,
      "SLE4418/4428 Write Main Memory Success"},
     16,
     Bytes0A0B0C},
    {"SLE4428WriteP",
     "SLE4428Respon",
     Ord::SLE4428WriteWithProtect,
     {"16", "3", "0A0B0C"},
     {"SLE4418/4428 Write Memory With Protect Bit:", "     Starting Address : 0x010", Send0A0B0C,
      "SLE4418/4428 Write Memory With Protect Bit Success"},
     16,
     Bytes0A0B0C},
    {"SLE4428WritePB",
     "SLE4428Respon",
     Ord::SLE4428WriteProtectCompare,
     {"16", "3", "0A0B0C"},
     {"SLE4418/4428 Write Protect Bit With Data Comparision:", "     Starting Address : 0x010",
      Send0A0B0C, "SLE4418/4428 Write Protect Bit With Data Comparision Success"},
     16,
     Bytes0A0B0C},
    {"SLE4404WriteM",
     "SLE4404Respon",
     Ord::SLE4404WriteMemory,
     {"25", "2", "BEEF"},
     {"SLE4404 Write Memory :", "     Starting Address : 0x019",
      "     Send Data (0x002 bytes) : BE EF ", "SLE4404 Write Memory Success"},
     25,
     {0xBE, 0xEF}},
    {"SLE4404WriteU",
     "SLE4404Respon",
     Ord::SLE4404WriteUser,
     {"25", "2", "BEEF"},
     {"SLE4404 Write User Memory :", "     Starting Address : 0x019",
      "     Send Data (0x002 bytes) : BE EF ", "SLE4404 Write User Memory Success"},
     25,
     {0xBE, 0xEF}},
    // Two digits for the address and the count on this page.
    {"SLE4436WriteM",
     "SLE4436Respon",
     Ord::SLE4436WriteMemory,
     {"47", "1", "7E"},
     {"SLE4406/4436/5536 Write Memory :", "     Starting Address : 0x2F",
      "     Send Data (0x01 bytes) : 7E ", "SLE4406/4436/5536 Write Memory Success"},
     47,
     {0x7E}},
};

class MemoryWrites : public MemoryTest, public ::testing::WithParamInterface<WriteCase> {};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.button;
}

TEST_P(MemoryWrites, ShowTheirDataAndPassIt) {
    const WriteCase& c = GetParam();
    Run(c.button, c.in);
    EXPECT_EQ(LinesOf(c.log), QStringList(c.block) << Blanks12);
    const cwrec::Call call = OnlyCall(c.ordinal);
    ASSERT_EQ(call.args.size(), 4u);
    EXPECT_EQ(call.args[0], RecordedCard);
    EXPECT_EQ(call.args[2], c.address);
    EXPECT_EQ(call.args[3], c.data.size());
    EXPECT_EQ(call.data, c.data);
}

INSTANTIATE_TEST_SUITE_P(Pages, MemoryWrites, ::testing::ValuesIn(Writes),
                         [](const auto& instance) { return std::string(instance.param.button); });

}  // namespace
