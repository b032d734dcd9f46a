// The memory-card data dialog: its form, the openings, keeping values in range, the layouts
// and the I2C rows, OK's checks and the ways of closing it.
#include <QPalette>
#include <QTest>
#include <map>

#include "MemoryTestFixture.h"

namespace {

using cwrec::Ord;

class DataFormTest : public MemoryTest {
  protected:
    static QColor TextColour(QWidget* w) { return w->palette().color(QPalette::WindowText); }

    // Positions of every control, by name.
    static std::map<QString, QPoint> Positions() {
        std::map<QString, QPoint> at;
        for (QWidget* w : Dlg()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            at[w->objectName()] = w->pos();
        return at;
    }
};

TEST_F(DataFormTest, FormAsCreated) {
    TMemDataDlg* d = Dlg();
    EXPECT_EQ(d->Caption(), "Data Dialog");
    EXPECT_EQ(d->size(), QSize(345, 292));
    EXPECT_EQ(d->minimumSize(), d->maximumSize());  // a fixed dialog border
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->palette().color(QPalette::Window), ToQColor(clTeal));
    EXPECT_EQ(d->I2CRowsShown, 0);
    EXPECT_EQ(d->AddrLow, 0);
    EXPECT_EQ(d->AddrHigh, 0);
    EXPECT_EQ(d->LengthLow, 0);
    EXPECT_EQ(d->LengthHigh, 0);

    struct Control {
        const char* name;
        const char* text;
        TColor colour;  // labels only
        int left, top;  // -1: not fixed
    };
    const Control controls[] = {
        {"Label0", "Starting Address", clAqua, 32, 16},
        {"Label21", "(", clRed, -1, -1},
        {"AddrRangeL", "0", clYellow, -1, -1},
        {"Label22", "to", clRed, -1, -1},
        {"AddrRangeH", "255", clYellow, -1, -1},
        {"Label23", ") in decimal :", clRed, -1, -1},
        {"Label1", "Data Length", clAqua, 32, 80},
        {"Label24", "(", clRed, -1, -1},
        {"LengthRangeL", "1", clYellow, -1, -1},
        {"Label25", "to", clRed, -1, -1},
        {"LengthRangeH", "256", clYellow, -1, -1},
        {"Label26", "] in decimal :", clRed, -1, -1},
        {"Label2", "Data To Send", clAqua, 32, 152},
        {"Label27", "in byte :", clRed, -1, -1},
        {"DataCountLabel", "0x00", clYellow, -1, -1},
        {"Label3", "Command", clAqua, -1, -1},
        {"Label4", "Dummy", clAqua, -1, -1},
        {"Label5", "# of Address Bytes ", clAqua, -1, -1},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* label = d->findChild<TLabel*>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Caption(), c.text);
        EXPECT_EQ(TextColour(label), ToQColor(c.colour));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pixelSize(), 16);
        if (c.left >= 0) {
            EXPECT_EQ(label->pos(), QPoint(c.left, c.top));
        }
    }

    struct Edit {
        const char* name;
        const char* text;
        int maxLength;
        int left, top;
    };
    const Edit edits[] = {
        {"AddrEdit", "0", 5, 32, 40}, {"DataLenEdit", "0", 5, 32, 112},
        {"DataEdit", "", 0, 32, 184}, {"CommandEdit", "", 2, -1, -1},
        {"DummyEdit", "", 2, -1, -1}, {"AddrByteNumEdit", "", 2, -1, -1},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        auto* edit = d->findChild<TMaskEdit*>(e.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->Text(), e.text);
        EXPECT_EQ(edit->MaxLength(), e.maxLength);
        if (e.left >= 0) {
            EXPECT_EQ(edit->pos(), QPoint(e.left, e.top));
        }
    }
    for (QWidget* i2c :
         {static_cast<QWidget*>(d->Label3), static_cast<QWidget*>(d->CommandEdit),
          static_cast<QWidget*>(d->Label4), static_cast<QWidget*>(d->DummyEdit),
          static_cast<QWidget*>(d->Label5), static_cast<QWidget*>(d->AddrByteNumEdit)})
        EXPECT_TRUE(i2c->isHidden()) << i2c->objectName().toStdString();

    EXPECT_EQ(d->BitBtn1->text(), "OK");
    EXPECT_EQ(d->BitBtn2->text(), "Cancel");
    EXPECT_EQ(d->BitBtn1->y(), 232);
    EXPECT_EQ(d->BitBtn2->y(), 232);
    EXPECT_TRUE(d->BitBtn1->isDefault());
    // The length text is "0": no data and no OK yet.
    EXPECT_FALSE(d->BitBtn1->isEnabled());
    EXPECT_FALSE(d->DataEdit->isEnabled());

    // Tab order: the I2C fields, address, length, data, OK, Cancel.
    QWidget* order[] = {d->CommandEdit, d->DummyEdit, d->AddrByteNumEdit, d->AddrEdit,
                        d->DataLenEdit, d->DataEdit,  d->BitBtn1,         d->BitBtn2};
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget* next = order[i - 1]->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i]) << i;
    }
}

TEST_F(DataFormTest, FirstOpeningOfARangeShowsZeroUntilALengthIsTyped) {
    Open("SLE4442WriteM");
    TMemDataDlg* d = Dlg();
    EXPECT_EQ(d->Caption(), "SLE4442 Write Main Memory");
    EXPECT_EQ(d->Label2->Caption(), "Data to Send");
    EXPECT_EQ(d->DataLenEdit->Text(), "0");
    EXPECT_FALSE(d->BitBtn1->isEnabled());
    EXPECT_FALSE(d->DataEdit->isEnabled());
    const QColor grey = d->DataEdit->palette().color(QPalette::Base);
    EXPECT_FALSE(MainForm->isEnabled());

    d->DataLenEdit->SetText("2");
    EXPECT_TRUE(d->BitBtn1->isEnabled());
    EXPECT_TRUE(d->DataEdit->isEnabled());
    EXPECT_NE(d->DataEdit->palette().color(QPalette::Base), grey);
    QTest::keyClicks(d->DataEdit, "12ab56");
    EXPECT_EQ(d->DataEdit->Text(), "12AB");  // upper case, at most twice the length
    EXPECT_EQ(d->DataCountLabel->Caption(), "0x02");

    d->BitBtn2->click();
    Open("SLE4442WriteM");
    EXPECT_EQ(d->DataLenEdit->Text(), "1");
    EXPECT_TRUE(d->BitBtn1->isEnabled());
    EXPECT_EQ(d->DataEdit->Text(), "");
    EXPECT_EQ(d->DataEdit->MaxLength(), 2);
}

TEST_F(DataFormTest, OpeningSetsRangesLengthAndLayout) {
    struct Case {
        const char* button;
        const char* low;
        const char* high;
        const char* lengthLow;
        const char* lengthHigh;
        const char* length;
        bool lengthEnabled;
    };
    // Each opens after a command that set a length, so a range opens at its lowest value.
    const Case cases[] = {
        {"SLE4442Verify", "0", "0", "3", "3", "3", false},
        {"SLE4442ReadP", "0", "0", "4", "4", "4", false},
        {"SLE4428ReadM", "0", "1023", "1", "1024", "1", true},
        {"SLE4404VerifyM", "0", "0", "4", "4", "4", false},
        {"SLE4436WriteC", "0", "4", "1", "1", "1", true},
        {"SLe4436Reload", "0", "31", "1", "1", "1", true},
        {"SLE4436ReadC", "0", "0", "5", "5", "5", true},
        {"I2CReadM", "0", "255", "1", "256", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open(c.button);
        TMemDataDlg* d = Dlg();
        EXPECT_EQ(d->AddrRangeL->Caption(), c.low);
        EXPECT_EQ(d->AddrRangeH->Caption(), c.high);
        EXPECT_EQ(d->LengthRangeL->Caption(), c.lengthLow);
        EXPECT_EQ(d->LengthRangeH->Caption(), c.lengthHigh);
        EXPECT_EQ(d->DataLenEdit->Text(), c.length);
        EXPECT_EQ(d->DataLenEdit->isEnabled(), c.lengthEnabled);
        EXPECT_EQ(d->AddrEdit->Text(), "0");
        EXPECT_TRUE(d->BitBtn1->isEnabled());
        d->BitBtn2->click();
    }
}

// Every command button: the ranges and the layout of its code, as the command table gives them.
TEST_F(DataFormTest, EveryCodeOpensWithItsRangesAndLayout) {
    struct LayoutGroups {
        bool i2c, address, data, masked, lengthEnabled;
    };
    const LayoutGroups layouts[] = {
        {false, true, false, false, true},   // 1
        {false, true, true, false, true},    // 2
        {false, false, true, true, false},   // 3
        {false, true, false, false, false},  // 4
        {true, true, false, false, true},    // 5
        {true, true, true, false, true},     // 6
    };
    struct Case {
        const char* button;
        int32_t code;
        int addrLow, addrHigh, lengthLow, lengthHigh;
        int layout;
    };
    const Case cases[] = {
        {"SLE4442ReadM", 1, 0, 255, 1, 256, 1},     {"SLE4442ReadP", 2, 0, 0, 4, 4, 4},
        {"SLE4442ReadS", 3, 0, 0, 4, 4, 4},         {"SLE4442WriteM", 4, 0, 255, 1, 256, 2},
        {"SLE4442WriteP", 5, 0, 31, 1, 32, 2},      {"SLE4442WriteS", 6, 0, 3, 1, 4, 2},
        {"SLE4442Verify", 7, 0, 0, 3, 3, 3},        {"SLE4428ReadM", 8, 0, 1023, 1, 1024, 1},
        {"SLE4428ReadP", 9, 0, 1023, 1, 1024, 1},   {"SLE4428WriteM", 10, 0, 1023, 1, 1024, 2},
        {"SLE4428WriteP", 11, 0, 1023, 1, 1024, 2}, {"SLE4428WritePB", 12, 0, 1023, 1, 1024, 2},
        {"SLE4428PSC", 13, 0, 0, 2, 2, 3},          {"SLE4404ReadM", 14, 0, 50, 1, 51, 1},
        {"SLE4404ReadU", 15, 0, 25, 1, 26, 1},      {"SLE4404WriteM", 16, 0, 50, 1, 51, 2},
        {"SLE4404WriteU", 17, 0, 25, 1, 26, 2},     {"SLE4404EraseM", 18, 0, 50, 1, 51, 1},
        {"SLE4404VerifyU", 19, 0, 0, 2, 2, 3},      {"SLE4404VerifyM", 20, 0, 0, 4, 4, 3},
        {"SLE4436ReadM", 21, 0, 47, 1, 48, 1},      {"SLE4436ReadC", 22, 0, 0, 5, 5, 1},
        {"SLE4436WriteM", 23, 0, 47, 1, 48, 2},     {"SLE4436WriteC", 24, 0, 4, 1, 1, 2},
        {"SLe4436Reload", 25, 0, 31, 1, 1, 1},      {"SLE4436Verify", 26, 0, 0, 3, 3, 3},
        {"I2CReadM", 28, 0, 255, 1, 256, 5},        {"I2CWriteM", 29, 0, 255, 1, 256, 6},
    };
    // A fixed length first, so that every range opens at its lowest value.
    Open("SLE4442Verify");
    Dlg()->BitBtn2->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open(c.button);
        TMemDataDlg* d = Dlg();
        const LayoutGroups& g = layouts[c.layout - 1];
        EXPECT_EQ(MainForm->MemoryCommand, c.code);
        EXPECT_EQ(d->AddrLow, c.addrLow);
        EXPECT_EQ(d->AddrHigh, c.addrHigh);
        EXPECT_EQ(d->LengthLow, c.lengthLow);
        EXPECT_EQ(d->LengthHigh, c.lengthHigh);
        EXPECT_EQ(d->AddrRangeL->Caption(), QString::number(c.addrLow));
        EXPECT_EQ(d->AddrRangeH->Caption(), QString::number(c.addrHigh));
        EXPECT_EQ(d->LengthRangeL->Caption(), QString::number(c.lengthLow));
        EXPECT_EQ(d->LengthRangeH->Caption(), QString::number(c.lengthHigh));
        EXPECT_EQ(d->AddrEdit->Text(), "0");
        EXPECT_EQ(d->DataLenEdit->Text(), QString::number(c.lengthLow));
        EXPECT_TRUE(d->BitBtn1->isEnabled());
        EXPECT_EQ(d->I2CRowsShown, g.i2c ? 1 : 0);
        EXPECT_EQ(d->height(), g.i2c ? 292 + 64 : 292);
        EXPECT_EQ(d->DummyEdit->isVisible(), g.i2c);
        EXPECT_EQ(d->AddrEdit->isVisible(), g.address);
        EXPECT_EQ(d->AddrRangeL->isVisible(), g.address);
        EXPECT_EQ(d->DataEdit->isVisible(), g.data);
        EXPECT_EQ(d->DataCountLabel->isVisible(), g.data);
        EXPECT_EQ(d->DataEdit->echoMode() == QLineEdit::Password, g.masked);
        EXPECT_EQ(d->DataLenEdit->isEnabled(), g.lengthEnabled);
        EXPECT_TRUE(d->DataLenEdit->isVisible());
        d->BitBtn2->click();
    }
}

TEST_F(DataFormTest, LayoutsShowTheirRows) {
    struct Case {
        int layout;
        const char* button;
        bool i2c, address, data, masked;
    };
    const Case cases[] = {
        {1, "SLE4442ReadM", false, true, false, false},
        {2, "SLE4442WriteM", false, true, true, false},
        {3, "SLE4442Verify", false, false, true, true},
        {4, "SLE4442ReadS", false, true, false, false},
        {5, "I2CReadM", true, true, false, false},
        {6, "I2CWriteM", true, true, true, false},
        {2, "SLE4436WriteM", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open(c.button);
        TMemDataDlg* d = Dlg();
        EXPECT_EQ(d->CommandEdit->isVisible(), c.i2c);
        EXPECT_EQ(d->Label5->isVisible(), c.i2c);
        EXPECT_EQ(d->I2CRowsShown, c.i2c ? 1 : 0);
        for (QWidget* w :
             {static_cast<QWidget*>(d->Label0), static_cast<QWidget*>(d->Label23),
              static_cast<QWidget*>(d->AddrRangeH), static_cast<QWidget*>(d->AddrEdit)})
            EXPECT_EQ(w->isVisible(), c.address) << w->objectName().toStdString();
        for (QWidget* w :
             {static_cast<QWidget*>(d->DataEdit), static_cast<QWidget*>(d->Label2),
              static_cast<QWidget*>(d->Label27), static_cast<QWidget*>(d->DataCountLabel)})
            EXPECT_EQ(w->isVisible(), c.data) << w->objectName().toStdString();
        EXPECT_TRUE(d->DataLenEdit->isVisible());
        EXPECT_EQ(d->DataEdit->echoMode() == QLineEdit::Password, c.masked);
        d->BitBtn2->click();
    }
}

TEST_F(DataFormTest, I2CRowsGrowTheDialogOnceAndShrinkItBack) {
    Open("SLE4442ReadM");
    const auto before = Positions();
    Dlg()->BitBtn2->click();

    Open("I2CReadM");
    TMemDataDlg* d = Dlg();
    EXPECT_EQ(d->height(), 292 + 64);
    EXPECT_EQ(d->Label3->pos(), QPoint(32, 16));
    EXPECT_EQ(d->CommandEdit->pos(), QPoint(32, 40));
    EXPECT_EQ(d->Label4->pos(), QPoint(32 + 85, 16));
    EXPECT_EQ(d->DummyEdit->pos(), QPoint(32 + 85, 40));
    EXPECT_EQ(d->Label5->pos(), QPoint(32 + 170, 16));
    EXPECT_EQ(d->AddrByteNumEdit->pos(), QPoint(32 + 170, 40));
    const QStringList i2c = {"Label3",    "CommandEdit", "Label4",
                             "DummyEdit", "Label5",      "AddrByteNumEdit"};
    auto grown = Positions();
    for (const auto& [name, at] : before) {
        if (i2c.contains(name)) continue;
        EXPECT_EQ(grown[name], at + QPoint(0, 64)) << name.toStdString();
    }
    d->CommandEdit->SetText("A0");
    d->BitBtn2->click();

    Open("I2CWriteM");
    EXPECT_EQ(d->height(), 292 + 64);
    EXPECT_EQ(Positions(), grown);
    EXPECT_EQ(d->CommandEdit->Text(), "A0");  // the I2C fields are never reset
    d->BitBtn2->click();

    Open("SLE4442WriteM");
    EXPECT_EQ(d->height(), 292);
    EXPECT_EQ(d->I2CRowsShown, 0);
    auto after = Positions();
    for (const auto& [name, at] : before) {
        if (i2c.contains(name)) continue;
        EXPECT_EQ(after[name], at) << name.toStdString();
    }
    EXPECT_TRUE(d->CommandEdit->isHidden());
}

TEST_F(DataFormTest, FieldsAreKeptWithinTheirRanges) {
    struct Case {
        const char* button;
        const char* field;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"SLE4442WriteM", "DataLenEdit", "300", "256"},
        {"SLE4442WriteM", "DataLenEdit", "", "1"},
        {"SLE4442WriteM", "DataLenEdit", "0", "1"},
        {"SLE4442WriteM", "DataLenEdit", "-7", "1"},
        {"SLE4442WriteM", "DataLenEdit", "256", "256"},
        {"SLE4428ReadM", "AddrEdit", "2000", "1023"},
        {"SLE4428ReadM", "AddrEdit", "", ""},
        {"SLE4428ReadM", "AddrEdit", "-1", "0"},
        {"SLE4442WriteS", "AddrEdit", "4", "3"},
        {"SLE4436ReadM", "DataLenEdit", "99", "48"},
    };
    Open("SLE4442ReadM");
    Dlg()->DataLenEdit->SetText("1");  // past the first opening's "0"
    Dlg()->BitBtn2->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.field + " '" + c.typed + "'");
        Open(c.button);
        auto* edit = Dlg()->findChild<TMaskEdit*>(c.field);
        edit->SetText(c.typed);
        EXPECT_EQ(edit->Text(), c.shown);
        Dlg()->BitBtn2->click();
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DataFormTest, NonIntegerTextIsReportedAndLeftAsItIs) {
    Open("SLE4428WriteM");
    Dlg()->AddrEdit->SetText("12x");
    EXPECT_EQ(boxes.Texts(), QStringList{"'12x' is not a valid integer value"});
    EXPECT_EQ(Dlg()->AddrEdit->Text(), "12x");
    boxes.Clear();
    Dlg()->DataLenEdit->SetText("2y");
    EXPECT_EQ(boxes.Texts(), QStringList{"'2y' is not a valid integer value"});
    EXPECT_EQ(Dlg()->DataLenEdit->Text(), "2y");
    EXPECT_TRUE(Dlg()->isVisible());
}

// Every refusal of OK: its message, the input kept, nothing run.
TEST_F(DataFormTest, OkRefusesBadInputInOrder) {
    struct Case {
        const char* what;
        const char* button;
        Input in;
        const char* message;
    };
    const Case cases[] = {
        {"command of one character",
         "I2CReadM",
         {"0", "4", "", "A", "00", "02"},
         "Command Input Error!"},
        {"command before a bad length",
         "I2CReadM",
         {"0", "4x", "", "", "00", "02"},
         "Command Input Error!"},
        {"empty dummy of the write",
         "I2CWriteM",
         {"0", "1", "12", "A0", "", "02"},
         "Dummy Input Error!"},
        {"lower-case address bytes",
         "I2CReadM",
         {"0", "4", "", "A0", "00", "0a"},
         "Address Byte Number Input Error!"},
        {"length with a letter", "SLE4442ReadM", {"0", "3z"}, "DATA Length Input Error!"},
        {"length with a sign", "SLE4442WriteM", {"0", "+2", "12AB"}, "DATA Length Input Error!"},
        {"odd data", "SLE4442WriteM", {"0", "2", "12A"}, "DATA Bytes are not enough!"},
        {"too much data", "SLE4442WriteM", {"0", "1", "12AB"}, "DATA Bytes are not enough!"},
        {"blank inside the data", "SLE4442WriteM", {"0", "2", "12 B"}, "DATA Input Error!"},
        {"no hexadecimal digit", "SLE4442WriteM", {"0", "2", "12AG"}, "DATA Input Error!"},
        {"short code", "SLE4442Verify", {"0", "", "1122"}, "DATA Bytes are not enough!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.button);
        TMemDataDlg* d = Dlg();
        if (d->I2CRowsShown) {
            d->CommandEdit->SetText(c.in.command);
            d->DummyEdit->SetText(c.in.dummy);
            d->AddrByteNumEdit->SetText(c.in.addrBytes);
        }
        d->AddrEdit->SetText(c.in.addr);
        if (!c.in.length.isEmpty()) d->DataLenEdit->SetText(c.in.length);
        d->DataEdit->SetText(c.in.data);
        const QString length = d->DataLenEdit->Text();
        boxes.Clear();
        d->BitBtn1->click();
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
        EXPECT_EQ(boxes.boxes.empty() ? QString("-") : boxes.boxes[0].caption, QString());
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(MainForm->isEnabled());
        EXPECT_EQ(d->DataLenEdit->Text(), length);
        EXPECT_EQ(d->DataEdit->Text(), c.in.data);
        EXPECT_TRUE(cwrec::Calls().empty());
        d->BitBtn2->click();
    }
}

TEST_F(DataFormTest, LoweringTheLengthAfterTheDataIsRefused) {
    Open("SLE4442WriteM");
    Dlg()->DataLenEdit->SetText("3");
    Dlg()->DataEdit->SetText("112233");
    Dlg()->DataLenEdit->SetText("2");
    EXPECT_EQ(Dlg()->DataEdit->Text(), "112233");  // the limit does not cut
    Dlg()->BitBtn1->click();
    EXPECT_EQ(boxes.Texts(), QStringList{"DATA Bytes are not enough!"});
}

// A refused OK keeps what its earlier steps stored: the I2C bytes before the failing one; the
// address and the new block of data once the text has exactly twice the length in characters.
TEST_F(DataFormTest, RefusedOkKeepsWhatItStoredBefore) {
    MainForm->MemStartAddr = 77;
    Run("I2CWriteM", {"5", "1", "12", "A0", "", "02"});
    EXPECT_EQ(boxes.Texts(), QStringList{"Dummy Input Error!"});
    EXPECT_EQ(MainForm->I2CCommand, 0xA0);
    EXPECT_EQ(MainForm->I2CAddressBytes, 0);
    EXPECT_EQ(MainForm->MemStartAddr, 77u);
    Dlg()->BitBtn2->click();

    boxes.Clear();
    Run("SLE4442WriteM", {"5", "2", "12A"});
    EXPECT_EQ(boxes.Texts(), QStringList{"DATA Bytes are not enough!"});
    EXPECT_EQ(MainForm->MemStartAddr, 77u);  // refused before the address is stored
    EXPECT_TRUE(MainForm->MemData.empty());
    Dlg()->BitBtn2->click();

    boxes.Clear();
    Run("SLE4442WriteM", {"9", "2", "12AG"});
    EXPECT_EQ(boxes.Texts(), QStringList{"DATA Input Error!"});
    EXPECT_EQ(MainForm->MemStartAddr, 9u);
    EXPECT_EQ(MainForm->MemDataLen, 2u);
    ASSERT_EQ(MainForm->MemData.size(), 2u);
    EXPECT_EQ(MainForm->MemData[0], 0x12);
    EXPECT_TRUE(Dlg()->isVisible());
    EXPECT_TRUE(cwrec::Calls().empty());
}

// An address that is not plain digits is refused for the commands that change the card, so
// that none of them works at the address stored before; the message comes where the address is
// taken, after the length and the count of the data.
TEST_F(DataFormTest, OkRefusesAnAddressThatIsNotPlainDigits) {
    struct Command {
        const char* button;
        Input in;  // the address is the case's
    };
    const Command commands[] = {
        {"SLE4442WriteM", {"", "2", "12AB"}},
        {"SLE4404EraseM", {"", "1"}},
        {"SLe4436Reload", {"", ""}},
        {"I2CWriteM", {"", "1", "12", "A0", "00", "01"}},
    };
    for (const char* address : {"+20", "+0", "-0", "12x", " 5"}) {
        for (Command c : commands) {
            SCOPED_TRACE(std::string(c.button) + " '" + address + "'");
            MainForm->MemStartAddr = 7;
            c.in.addr = address;
            Run(c.button, c.in);
            ASSERT_FALSE(boxes.boxes.empty());
            EXPECT_EQ(boxes.boxes.back().text, "Starting Address Input Error!");
            EXPECT_EQ(boxes.boxes.back().caption, QString());
            EXPECT_TRUE(Dlg()->isVisible());
            EXPECT_FALSE(MainForm->isEnabled());
            EXPECT_EQ(Dlg()->AddrEdit->Text(), address);
            EXPECT_EQ(MainForm->MemStartAddr, 7u);
            EXPECT_TRUE(MainForm->MemData.empty());
            EXPECT_TRUE(cwrec::Calls().empty());
            Dlg()->BitBtn2->click();
            boxes.Clear();
        }
    }

    // A bad length is still reported first.
    Run("SLE4442WriteM", {"+20", "2x", "12AB"});
    EXPECT_EQ(boxes.boxes.back().text, "DATA Length Input Error!");
    Dlg()->BitBtn2->click();

    // An empty address still runs at the address stored before, and the log says which.
    Run("SLE4442WriteM", {"", "1", "5A"});
    EXPECT_FALSE(Dlg()->isVisible());
    ASSERT_EQ(cwrec::CallsOf(Ord::SLE4442WriteMain).size(), 1u);
    EXPECT_EQ(cwrec::CallsOf(Ord::SLE4442WriteMain)[0].args[2], 7u);
    EXPECT_TRUE(LinesOf("SLE4442Respon").contains("     Starting Address : 0x007"));

    // A read changes nothing on the card: with such an address it runs at the stored one, and
    // its address line shows which.
    cwrec::ClearCalls();
    boxes.Clear();
    Run("SLE4442ReadM", {"+20", "1"});
    EXPECT_FALSE(Dlg()->isVisible());
    EXPECT_EQ(boxes.boxes.size(), 0u);
    ASSERT_EQ(cwrec::CallsOf(Ord::SLE4442ReadMain).size(), 1u);
    EXPECT_EQ(cwrec::CallsOf(Ord::SLE4442ReadMain)[0].args[2], 7u);
    EXPECT_EQ(LinesOf("SLE4442Respon").count("     Starting Address : 0x007"), 2);
}

// A length that is no decimal number leaves the data field and OK as they were.
TEST_F(DataFormTest, NonDecimalLengthChangesNoEnabledState) {
    Open("SLE4442WriteM");
    Dlg()->DataLenEdit->SetText("2");
    ASSERT_TRUE(Dlg()->BitBtn1->isEnabled());
    Dlg()->DataLenEdit->SetText("3q");
    EXPECT_TRUE(Dlg()->BitBtn1->isEnabled());
    EXPECT_TRUE(Dlg()->DataEdit->isEnabled());
    EXPECT_EQ(Dlg()->DataEdit->MaxLength(), 4);
}

TEST_F(DataFormTest, OkStoresTheParametersAndRunsTheCommand) {
    MainForm->MemReadLen = 77;
    Run("SLE4442WriteM", {"16", "2", "12AB"});
    EXPECT_FALSE(Dlg()->isVisible());
    EXPECT_TRUE(MainForm->isEnabled());
    EXPECT_EQ(MainForm->MemData, (std::vector<uint8_t>{0x12, 0xAB}));
    EXPECT_EQ(MainForm->MemDataLen, 2u);
    EXPECT_EQ(MainForm->MemStartAddr, 16u);
    EXPECT_EQ(MainForm->MemReadLen, 77u);  // not stored by a write
    EXPECT_EQ(cwrec::Ordinals(), std::vector<Ord>{Ord::SLE4442WriteMain});

    Run("I2CReadM", {"7", "9", "", "A0", "5A", "02"});
    EXPECT_EQ(MainForm->I2CCommand, 0xA0);
    EXPECT_EQ(MainForm->I2CDummy, 0x5A);
    EXPECT_EQ(MainForm->I2CAddressBytes, 0x02);
    EXPECT_EQ(MainForm->MemStartAddr, 7u);
    EXPECT_EQ(MainForm->MemReadLen, 9u);
    EXPECT_EQ(MainForm->MemDataLen, 2u);

    // An address that is no decimal number keeps the one stored before.
    cwrec::ClearCalls();
    Open("SLE4442ReadM");
    Dlg()->AddrEdit->SetText("");
    Dlg()->DataLenEdit->SetText("1");
    Dlg()->BitBtn1->click();
    EXPECT_EQ(MainForm->MemStartAddr, 7u);
    ASSERT_EQ(cwrec::CallsOf(Ord::SLE4442ReadMain).size(), 1u);
    EXPECT_EQ(cwrec::CallsOf(Ord::SLE4442ReadMain)[0].args[2], 7u);

    // The verification stores the hidden address field's "0".
    Run("SLE4442Verify", {"0", "", "A1B2C3"});
    EXPECT_EQ(MainForm->MemStartAddr, 0u);
    EXPECT_EQ(MainForm->MemData, (std::vector<uint8_t>{0xA1, 0xB2, 0xC3}));
}

TEST_F(DataFormTest, OkWhileBusyIsRefused) {
    Open("SLE4442WriteM");
    Dlg()->DataLenEdit->SetText("1");
    Dlg()->DataEdit->SetText("zz");  // would fail later; busy comes first
    MainForm->Busy = 1;
    Dlg()->BitBtn1->click();
    EXPECT_EQ(boxes.Texts(), QStringList{"The Data Bus is busy!"});
    EXPECT_TRUE(Dlg()->isVisible());
    EXPECT_EQ(Dlg()->DataEdit->Text(), "zz");
    EXPECT_TRUE(MainForm->MemData.empty());
    MainForm->Busy = 0;
}

TEST_F(DataFormTest, CodesWithoutARowDoNothing) {
    Open("SLE4404ReadU");
    Dlg()->BitBtn2->click();
    for (int32_t code : {0, 27, 30, -1}) {
        SCOPED_TRACE(code);
        MainForm->MemoryCommand = code;
        Dlg()->SetRangesForCommand();
        EXPECT_EQ(Dlg()->AddrHigh, 25);
        EXPECT_EQ(Dlg()->LengthHigh, 26);
        EXPECT_EQ(Dlg()->AddrRangeH->Caption(), "25");
        EXPECT_EQ(Dlg()->LengthRangeH->Caption(), "26");
        MainForm->RunMemoryCommand();
    }
    EXPECT_TRUE(cwrec::Calls().empty());
    for (const char* log :
         {"SLE4442Respon", "SLE4428Respon", "SLE4404Respon", "SLE4436Respon", "I2CRespon"})
        EXPECT_TRUE(LinesOf(log).isEmpty()) << log;
}

TEST_F(DataFormTest, CancelEscapeAndCloseBoxHideWithoutStoring) {
    enum class Way { Cancel, Escape, CloseBox };
    for (Way way : {Way::Cancel, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        Open("SLE4442WriteM");
        Dlg()->AddrEdit->SetText("9");
        Dlg()->DataLenEdit->SetText("1");
        Dlg()->DataEdit->SetText("FF");
        if (way == Way::Cancel)
            Dlg()->BitBtn2->click();
        else if (way == Way::Escape)
            QTest::keyClick(Dlg(), Qt::Key_Escape);
        else
            Dlg()->close();
        EXPECT_FALSE(Dlg()->isVisible());
        EXPECT_TRUE(MainForm->isEnabled());
        EXPECT_EQ(MainForm->MemStartAddr, 0u);
        EXPECT_TRUE(MainForm->MemData.empty());
        EXPECT_TRUE(cwrec::Calls().empty());
    }
}

TEST_F(DataFormTest, EnterActsAsOk) {
    Open("SLE4442WriteM");
    Dlg()->DataLenEdit->SetText("1");
    Dlg()->DataEdit->SetText("5A");
    QTest::keyClick(Dlg(), Qt::Key_Return);
    EXPECT_FALSE(Dlg()->isVisible());
    EXPECT_EQ(MainForm->MemData, std::vector<uint8_t>{0x5A});
    EXPECT_EQ(cwrec::Ordinals(), std::vector<Ord>{Ord::SLE4442WriteMain});
}

// Keys on the dialog's focused control, as the user presses them: Enter on Cancel cancels,
// Enter in a field or on OK runs the command.
TEST_F(DataFormTest, KeysActOnTheFocusedControl) {
    struct Case {
        const char* what;
        TMaskEdit* TMemDataDlg::*field;  // null: a button
        TBitBtn* TMemDataDlg::*button;
        Qt::Key key;
        bool runs;
    };
    const Case cases[] = {
        {"Enter on Cancel", nullptr, &TMemDataDlg::BitBtn2, Qt::Key_Return, false},
        {"Space on Cancel", nullptr, &TMemDataDlg::BitBtn2, Qt::Key_Space, false},
        {"Escape on OK", nullptr, &TMemDataDlg::BitBtn1, Qt::Key_Escape, false},
        {"Escape in the data", &TMemDataDlg::DataEdit, nullptr, Qt::Key_Escape, false},
        {"Enter on OK", nullptr, &TMemDataDlg::BitBtn1, Qt::Key_Return, true},
        {"Enter in the address", &TMemDataDlg::AddrEdit, nullptr, Qt::Key_Return, true},
        {"Enter in the data", &TMemDataDlg::DataEdit, nullptr, Qt::Key_Return, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainForm->MemStartAddr = 0;
        MainForm->MemData.clear();
        cwrec::ClearCalls();
        Open("SLE4442WriteM");
        Dlg()->AddrEdit->SetText("9");
        Dlg()->DataLenEdit->SetText("1");
        Dlg()->DataEdit->SetText("5A");
        ActivateWindow(Dlg());
        QWidget* focus = c.field ? static_cast<QWidget*>(Dlg()->*c.field) : Dlg()->*c.button;
        focus->setFocus(Qt::TabFocusReason);
        PressKey(c.key);
        EXPECT_FALSE(Dlg()->isVisible());
        EXPECT_TRUE(MainForm->isEnabled());
        EXPECT_EQ(MainForm->MemStartAddr, c.runs ? 9u : 0u);
        EXPECT_EQ(cwrec::Ordinals(),
                  c.runs ? std::vector<Ord>{Ord::SLE4442WriteMain} : std::vector<Ord>{});
    }
}

TEST_F(DataFormTest, ByteCountFollowsTheDataText) {
    Open("SLE4428WriteM");
    Dlg()->DataLenEdit->SetText("512");
    const struct {
        int characters;
        const char* shown;
    } cases[] = {{0, "0x00"}, {1, "0x00"}, {5, "0x02"}, {1024, "0x200"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        Dlg()->DataEdit->SetText(QString(c.characters, QLatin1Char('A')));
        EXPECT_EQ(Dlg()->DataCountLabel->Caption(), c.shown);
    }
}

}  // namespace
