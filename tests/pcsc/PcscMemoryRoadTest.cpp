// Every memory-card family the pcsc backend carries, end to end: the console driven by mouse
// and keyboard, libcardwire on pcscd, vpcd, and a bench card in slot 1. For each command the
// test checks the block the page logs and the storage-card commands the card received.
#include <QApplication>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include "CardRegistry.h"
#include "MemoryTestSupport.h"
#include "PcscWindowsTest.h"

using namespace pcsctest;

namespace {

using Bytes = std::vector<uint8_t>;

QString Hex(uint32_t value, int digits) {
    return QString("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The storage-card commands as the card should receive them.
Bytes VerifyApdu(const Bytes& code) {
    Bytes apdu = {0xFF, 0x20, 0x00, 0x00, static_cast<uint8_t>(code.size())};
    apdu.insert(apdu.end(), code.begin(), code.end());
    return apdu;
}
Bytes UpdateApdu(uint16_t address, const Bytes& data) {
    Bytes apdu = {0xFF, 0xD6, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                  static_cast<uint8_t>(data.size())};
    apdu.insert(apdu.end(), data.begin(), data.end());
    return apdu;
}
Bytes ReadApdu(uint16_t address, uint8_t length) {
    return {0xFF, 0xB0, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), length};
}

QString HexText(const Bytes& bytes) {
    return HexOf(bytes, 0, bytes.size());
}

// What the user does, and what should follow.
struct Step {
    const char* button;
    Input input;
    std::vector<Bytes> received;  // by the card
    QStringList block;            // appended to the page's log
    QString box;                  // the failure message box, if any
};

// A page's texts: header and outcome names of its three commands, digits of its numbers.
struct Page {
    TTabSheet* TMainForm::*sheet;
    const char* log;
    int digits;
    const char* writeButton;
    QString writeHeader, writeName;
    const char* readButton;
    QString readHeader, readName;
};

const Page kSle4442Page = {&TMainForm::SLE4442Sheet,
                           "SLE4442Respon",
                           3,
                           "SLE4442WriteM",
                           "SLE4432/4442 Write Main Memory :",
                           "SLE4432/4442 Write Main Memory",
                           "SLE4442ReadM",
                           "SLE4432/4442 Read Main Memory :",
                           "SLE4432/4442 Read Main Memory"};
const Page kSle4428Page = {&TMainForm::SLE4428Sheet,
                           "SLE4428Respon",
                           3,
                           "SLE4428WriteM",
                           "SLE4418/4428 Write Main Memory :",
                           "SLE4418/4428 Write Main Memory",
                           "SLE4428ReadM",
                           "SLE4418/4428 Read Main Memory :",
                           "SLE4418/4428 Read Main Memory"};
const Page kSle4404Page = {&TMainForm::SLE4404, "SLE4404Respon",          3,
                           "SLE4404WriteM",     "SLE4404 Write Memory :", "SLE4404 Write Memory",
                           "SLE4404ReadM",      "SLE4404 Read Memory :",  "SLE4404 Read Memory"};
const Page kSle4436Page = {&TMainForm::SLE4436Sheet,
                           "SLE4436Respon",
                           2,
                           "SLE4436WriteM",
                           "SLE4406/4436/5536 Write Memory :",
                           "SLE4406/4436/5536 Write Memory",
                           "SLE4436ReadM",
                           "SLE4406/4436/5536 Read Main Memory :",
                           "SLE4406/4436/5536 Read Memory"};

QString Outcome(const QString& name, uint32_t status) {
    return status == 0 ? name + " Success" : name + " Fail, return code=0x" + Hex(status, 16);
}

Step Verify(const char* button, const QString& header, const QString& name, const Bytes& code) {
    return {
        button,
        Input("0", "", HexText(code).remove(' ')),
        {VerifyApdu(code)},
        {header,
         "     Verification Codes (0x" + Hex(static_cast<uint32_t>(code.size()), 2) + " bytes) : ",
         Outcome(name, 0), Blanks12},
        {}};
}

Step Write(const Page& page, uint16_t address, const Bytes& data, uint32_t status = 0) {
    return {
        page.writeButton,
        Input(QString::number(address), QString::number(data.size()), HexText(data).remove(' ')),
        {UpdateApdu(address, data)},
        {page.writeHeader, "     Starting Address : 0x" + Hex(address, page.digits),
         "     Send Data (0x" + Hex(static_cast<uint32_t>(data.size()), page.digits) +
             " bytes) : " + HexText(data),
         Outcome(page.writeName, status), Blanks12},
        status == 0 ? QString() : page.writeName + " Fail!"};
}

Step ReadBack(const Page& page, uint16_t address, const Bytes& data) {
    const QString length = Hex(static_cast<uint32_t>(data.size()), page.digits);
    return {page.readButton,
            Input(QString::number(address), QString::number(data.size())),
            {ReadApdu(address, static_cast<uint8_t>(data.size()))},
            {page.readHeader, "     Starting Address : 0x" + Hex(address, page.digits),
             "     Receive Length = 0x" + length, Outcome(page.readName, 0),
             "Receive Data : " + length + " bytes : ", HexText(data), Blanks12},
            {}};
}

struct Family {
    const char* model;
    const Page* page;
    std::vector<Step> steps;
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.model;
}

const Bytes kWord = {0xDE, 0xAD, 0xBE, 0xEF};
const Bytes kThree = {0x0A, 0x0B, 0x0C};
const Bytes kPair = {0x12, 0x34};
const Bytes kFf2 = {0xFF, 0xFF};
const Bytes kFf3 = {0xFF, 0xFF, 0xFF};
const Bytes kFf4 = {0xFF, 0xFF, 0xFF, 0xFF};

Step Sle4442Verify() {
    return Verify("SLE4442Verify", "SLE4442 Verification :", "SLE4442 Verify", kFf3);
}
Step Sle4428Verify() {
    return Verify("SLE4428PSC", "SLE4428 PSC Verification :", "SLE4428 PSC Verification", kFf2);
}
Step Sle4436Verify() {
    return Verify("SLE4436Verify", "SLE4436/5536 Verify Transport Code :", "SLE4436/5536 Verify",
                  kFf3);
}

// Writes that need a code are refused before it is shown, then go through.
const Family kFamilies[] = {
    {"SLE4432", &kSle4442Page, {Write(kSle4442Page, 64, kWord), ReadBack(kSle4442Page, 64, kWord)}},
    {"SLE4442",
     &kSle4442Page,
     {Write(kSle4442Page, 64, kWord, CW_W_SECURITY_VIOLATION), Sle4442Verify(),
      Write(kSle4442Page, 64, kWord), ReadBack(kSle4442Page, 64, kWord)}},
    {"SLE4418",
     &kSle4428Page,
     {Write(kSle4428Page, 1000, kThree), ReadBack(kSle4428Page, 1000, kThree)}},
    {"SLE4428",
     &kSle4428Page,
     {Write(kSle4428Page, 1000, kThree, CW_W_SECURITY_VIOLATION), Sle4428Verify(),
      Write(kSle4428Page, 1000, kThree), ReadBack(kSle4428Page, 1000, kThree)}},
    {"SLE4404",
     &kSle4404Page,
     {Write(kSle4404Page, 11, kPair, CW_W_SECURITY_VIOLATION),
      Verify("SLE4404VerifyU", "SLE4404 User Code Verification :", "SLE4404 User Code Verify",
             kFf2),
      Verify("SLE4404VerifyM", "SLE4404 Memory Code Verification :", "SLE4404 Memory Code Verify",
             kFf4),
      Write(kSle4404Page, 11, kPair), ReadBack(kSle4404Page, 11, kPair)}},
    {"SLE4406", &kSle4436Page, {Write(kSle4436Page, 20, kPair), ReadBack(kSle4436Page, 20, kPair)}},
    {"SLE4436",
     &kSle4436Page,
     {Write(kSle4436Page, 20, kPair, CW_W_SECURITY_VIOLATION), Sle4436Verify(),
      Write(kSle4436Page, 20, kPair), ReadBack(kSle4436Page, 20, kPair)}},
    {"SLE5536",
     &kSle4436Page,
     {Write(kSle4436Page, 20, kPair, CW_W_SECURITY_VIOLATION), Sle4436Verify(),
      Write(kSle4436Page, 20, kPair), ReadBack(kSle4436Page, 20, kPair)}},
};

void Activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
    ASSERT_EQ(QApplication::activeWindow(), window) << window->objectName().toStdString();
}

// Replaces a field's text as the user does: click into it, select all, type.
void TypeInto(TMaskEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
    } else {
        QTest::keyClicks(field, text);
    }
}

class PcscMemoryRoad : public PcscWindowsTest, public ::testing::WithParamInterface<Family> {
  protected:
    // Chooses reader 1 in the Select Reader dialog, by mouse.
    void ChooseReader1() {
        ASSERT_TRUE(SelectDlg->Visible());
        Activate(SelectDlg);
        const auto choices = SelectDlg->RdoGupSelectReader->findChildren<QRadioButton*>();
        ASSERT_GE(choices.size(), 2);
        ASSERT_EQ(choices[1]->text(), kReader1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return choices[1]->width() > 0; }))
            << "the dialog's layout never placed its choices";
        // On its round button: a click right of the caption misses it.
        QTest::mouseClick(choices[1], Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, choices[1]->height() / 2));
        QTest::mouseClick(SelectDlg->OKButton, Qt::LeftButton);
        ASSERT_EQ(MainForm->LblReaderName->Caption(), QString("Reader Name: ") + kReader1);
    }

    void ShowPage(TTabSheet* sheet) {
        Activate(MainForm);
        auto* tabs = MainForm->PageCtrl->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        const int index = MainForm->PageCtrl->indexOf(sheet);
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        ASSERT_EQ(MainForm->PageCtrl->currentWidget(), sheet);
    }

    // The command's button, the dialog's fields, OK.
    void Run(const Step& step) {
        TBitBtn* button = MemoryButton(step.button);
        ASSERT_NE(button, nullptr) << step.button;
        Activate(MainForm);
        QTest::mouseClick(button, Qt::LeftButton);
        TMemDataDlg* dialog = MemDataDlg;
        ASSERT_TRUE(dialog->isVisible()) << step.button;
        Activate(dialog);
        if (dialog->AddrEdit->isVisible()) {
            TypeInto(dialog->AddrEdit, step.input.addr);
        }
        if (!step.input.length.isEmpty()) {
            TypeInto(dialog->DataLenEdit, step.input.length);
        }
        if (dialog->DataEdit->isVisible()) {
            TypeInto(dialog->DataEdit, step.input.data);
        }
        ASSERT_TRUE(dialog->BitBtn1->isEnabled());
        QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        ASSERT_FALSE(dialog->isVisible())
            << "OK refused: " << boxes.Texts().join('|').toStdString();
    }
};

TEST_P(PcscMemoryRoad, VerifyWriteAndReadBack) {
    const Family& family = GetParam();
    auto model = sim::MakeCardModel(family.model);
    ASSERT_NE(model, nullptr) << "no " << family.model << " on the bench";
    auto recording = std::make_shared<RecordingCard>(model);
    InsertedCard card(recording, 1);
    ASSERT_TRUE(card.Connected()) << card.Error();
    CW_READERSTATE record{};
    ASSERT_TRUE(WaitForState(context_->handle, kReader1, Present, &record));

    Start();
    MainForm->show();
    ChooseReader1();
    MainForm->ConnectTimerTimer();  // card tracking's tick
    ASSERT_EQ(MainForm->CardConnected, 1) << Lines().join('|').toStdString();
    ShowPage(MainForm->*family.page->sheet);
    recording->TakeCommands();  // connecting sends none, but start from nothing

    for (const Step& step : family.steps) {
        SCOPED_TRACE(step.button);
        const qsizetype before = LinesOf(family.page->log).size();
        boxes.Clear();
        Run(step);
        EXPECT_EQ(recording->TakeCommands(), step.received);
        EXPECT_EQ(LinesOf(family.page->log).mid(before), step.block)
            << LinesOf(family.page->log).mid(before).join('|').toStdString();
        EXPECT_EQ(boxes.Texts(), step.box.isEmpty() ? QStringList() : QStringList{step.box});
        EXPECT_EQ(MainForm->Busy, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, PcscMemoryRoad, ::testing::ValuesIn(kFamilies),
                         [](const auto& instance) { return std::string(instance.param.model); });

}  // namespace
