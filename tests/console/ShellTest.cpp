// The main window's frame, start-up by the number of readers, the About window, the Select
// Reader dialog, the Card Tracking window and the ways of leaving.
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Glyphs.h"
#include "RecordedConsole.h"

namespace {

using cwrec::Ord;
using cwrec::script;

// Every bitmap button shows the style's standard picture for its role, whichever window or
// page it is on, and two buttons of one picture show the same one.
TEST_F(ConsoleTest, BitmapButtonsShowTheirStandardPictures) {
    Start();
    struct Glyph {
        QWidget* window;
        const char* button;
        QStyle::StandardPixmap picture;
    };
    const Glyph glyphs[] = {
        {MainForm, "SelectBtn", QStyle::SP_FileDialogContentsView},
        {MainForm, "ConnectBtn", QStyle::SP_DialogApplyButton},
        {MainForm, "DisconnectButton", QStyle::SP_DialogCancelButton},
        {MainForm, "GetRdrType", QStyle::SP_MessageBoxInformation},
        {MainForm, "AboutBtn", QStyle::SP_DialogHelpButton},
        {MainForm, "ExitButton", QStyle::SP_DialogCloseButton},
        {MainForm, "SLE4442Clear", QStyle::SP_DialogResetButton},
        {MainForm, "SLE4428Clear", QStyle::SP_DialogResetButton},
        {MainForm, "I2CClear", QStyle::SP_DialogResetButton},
        {MemDataDlg, "BitBtn1", QStyle::SP_DialogOkButton},
        {MemDataDlg, "BitBtn2", QStyle::SP_DialogCancelButton},
    };
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.button);
        auto* button = g.window->findChild<TBitBtn*>(g.button);
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->icon().isNull());
        const QIcon expected = QApplication::style()->standardIcon(g.picture);
        // The sizes that have a file of their own and one that has not, in every mode, as
        // asked for and as painted.
        for (int size : {16, 24, 32, 128}) {
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                SCOPED_TRACE(testing::Message() << "size " << size << " mode " << mode);
                EXPECT_EQ(button->icon().pixmap(size, mode).toImage(),
                          expected.pixmap(size, mode).toImage());
                EXPECT_EQ(button->icon().actualSize(QSize(size, size), mode),
                          expected.actualSize(QSize(size, size), mode));
                auto painted = [&](const QIcon& icon) {
                    QImage canvas(size + 4, size + 4, QImage::Format_ARGB32_Premultiplied);
                    canvas.fill(Qt::transparent);
                    QPainter painter(&canvas);
                    icon.paint(&painter, QRect(2, 2, size, size), Qt::AlignCenter, mode);
                    return canvas;
                };
                EXPECT_EQ(painted(button->icon()), painted(expected));
            }
        }
        // The disabled picture is made from the palette: a new one makes it anew, as it does
        // the style's.
        const QPalette before = QGuiApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Disabled, QPalette::Window, QColor(40, 10, 90));
        QGuiApplication::setPalette(dark);
        const QImage disabled = button->icon().pixmap(16, QIcon::Disabled).toImage();
        const QImage styles = expected.pixmap(16, QIcon::Disabled).toImage();
        QGuiApplication::setPalette(before);
        EXPECT_EQ(disabled, styles);
        EXPECT_NE(disabled, expected.pixmap(16, QIcon::Disabled).toImage());
    }
}

// The pictures are the style's own even where the desktop's icon theme has a picture of the
// same name (the style would otherwise take the theme's).
TEST(StandardGlyphs, AreTheStylesOwnWhateverTheIconTheme) {
    // A picture no window of the console uses, so that it is built here, with the theme set.
    constexpr QStyle::StandardPixmap picture = QStyle::SP_DialogSaveButton;
    const QImage own = QApplication::style()->standardIcon(picture).pixmap(16).toImage();
    ASSERT_FALSE(own.isNull());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir root(folder.path());
    ASSERT_TRUE(root.mkpath("bench-test/16x16/actions"));
    QFile index(root.filePath("bench-test/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=bench-test\nDirectories=16x16/actions\n\n"
        "[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(root.filePath("bench-test/16x16/actions/document-save.png")));

    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({folder.path()});
    QIcon::setThemeName("bench-test");
    const QImage themes = QApplication::style()->standardIcon(picture).pixmap(16).toImage();
    const QImage shown = StandardGlyph(picture).pixmap(16).toImage();
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);

    // The theme is in effect for the style itself, so the check below can fail.
    ASSERT_EQ(themes.convertToFormat(QImage::Format_ARGB32), red);
    EXPECT_EQ(shown, own);
}

TEST_F(ConsoleTest, FrameHasItsButtonsPagesMenuAndTimers) {
    Start();
    EXPECT_EQ(MainForm->Caption(), "QV/Vantu PC/SC Series Smart Card Reader Testing Program v4.0");
    EXPECT_EQ(MainForm->size(), QSize(808, 520));  // before its frame is known
    EXPECT_FALSE(MainForm->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(MainForm->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(MainForm->Visible());
    EXPECT_EQ(MainForm->Panel1->height(), 61);

    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
    };
    const Button buttons[] = {
        {"SelectBtn", "Select &Rdr", "Select Reader"},
        {"ConnectBtn", "&Connect", "Connect Card"},
        {"DisconnectButton", "&Disconnect", "Disconnect Card"},
        {"GetRdrType", "&Get Info", "Get Reader Information"},
        {"AboutBtn", "A&bout", "About "},
        {"ExitButton", "E&xit", "Exit"},
    };
    QWidget* previous = nullptr;
    int previousLeft = -1;
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = MainForm->findChild<TBitBtn*>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), MainForm->Panel1);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->toolTip(), b.hint);
        EXPECT_EQ(button->size(), QSize(132, 53));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_GT(button->x(), previousLeft);
        previousLeft = button->x();
        if (previous != nullptr) {
            EXPECT_EQ(previous->nextInFocusChain(), button);
        }
        previous = button;
    }

    struct Page {
        const char* name;
        const char* caption;
    };
    const Page pages[] = {
        {"SCardSheet", "CPU card"},
        {"SLE4442Sheet", "SLE4432/4442"},
        {"SLE4428Sheet", "SLE4418/4428"},
        {"SLE4404", "SLE4404"},
        {"SLE4436Sheet", "SLE4406/4436/5536"},
        {"I2CSheet", "I2C"},
        {"SamSheet", "SAM(QV480)"},
        {"VantuSheet1", "MSR(Vantu340)"},
    };
    ASSERT_EQ(MainForm->PageCtrl->count(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(pages[i].name);
        EXPECT_EQ(MainForm->PageCtrl->widget(i)->objectName(), pages[i].name);
        EXPECT_EQ(MainForm->PageCtrl->tabText(i), pages[i].caption);
    }
    EXPECT_EQ(MainForm->PageCtrl->ActivePage(), MainForm->SCardSheet);

    EXPECT_EQ(MainForm->Reader->title(), "&Reader");
    EXPECT_EQ(MainForm->Help->title(), "&About");
    EXPECT_EQ(MainForm->AutoConnect->Action()->text(), "Auto Connect");
    EXPECT_EQ(MainForm->ExitItem->Action()->text(), "Exit");
    EXPECT_EQ(MainForm->AboutItem->Action()->text(), "About");
    // Only Auto Connect carries a tick.
    EXPECT_TRUE(MainForm->AutoConnect->Action()->isCheckable());
    EXPECT_FALSE(MainForm->ExitItem->Action()->isCheckable());
    EXPECT_FALSE(MainForm->AboutItem->Action()->isCheckable());

    EXPECT_EQ(MainForm->ConnectTimer->Interval(), 200);
    EXPECT_EQ(MainForm->MsrTimer->Interval(), 500);
    EXPECT_FALSE(MainForm->MsrTimer->Enabled());
    EXPECT_EQ(MainForm->LblReaderName->Caption(), "Reader Name:");
    EXPECT_EQ(MainForm->Protocol->Caption(), "");
}

// Which listing call of start-up fails.
enum class Failing { None, EstablishContext, FirstListReaders, SecondListReaders };

// Start-up by what the listing gives.
struct StartCase {
    const char* name;
    std::vector<std::string> readers;
    Failing failing;
    const char* box;
    bool autoConnect;
    bool timer;
    const char* label;
    bool selectShown;
    uint32_t readerCount;
};

class StartUp : public ConsoleTest, public ::testing::WithParamInterface<StartCase> {};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(StartUp, BranchesOnTheListedReaders) {
    const StartCase& c = GetParam();
    cwrec::SetReaders(c.readers);
    if (c.failing == Failing::EstablishContext)
        cwrec::FailNext(Ord::EstablishContext, CW_E_NO_SERVICE);
    if (c.failing == Failing::FirstListReaders)
        cwrec::FailNext(Ord::ListReaders, CW_E_NO_READERS_AVAILABLE);
    if (c.failing == Failing::SecondListReaders) {
        cwrec::FailNext(Ord::ListReaders, 0);
        cwrec::FailNext(Ord::ListReaders, CW_E_INSUFFICIENT_BUFFER);
    }
    Start();

    EXPECT_EQ(boxes.Texts(), c.box ? QStringList{c.box} : QStringList{});
    for (const auto& box : boxes.boxes) EXPECT_EQ(box.caption, "");
    EXPECT_EQ(MainForm->AutoConnect->Checked(), c.autoConnect);
    EXPECT_EQ(MainForm->ConnectTimer->Enabled(), c.timer);
    EXPECT_EQ(MainForm->LblReaderName->Caption(), c.label);
    EXPECT_EQ(SelectDlg->Visible(), c.selectShown);
    EXPECT_EQ(MainForm->Enabled(), !c.selectShown);
    EXPECT_EQ(MainForm->ReaderCount, c.readerCount);
    EXPECT_EQ(MainForm->SelectedReader, 0);
    EXPECT_FALSE(CardStatusDlg->Visible());
    const bool initialized = c.box == nullptr;
    EXPECT_EQ(Lines(), initialized ? QStringList{"Initialize Success"} : QStringList{});
    EXPECT_TRUE(MainForm->Visible());
    EXPECT_EQ(MainForm->PageCtrl->ActivePage(), MainForm->SCardSheet);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, StartUp,
    ::testing::Values(
        StartCase{"one",
                  {"ZORVANE QV480ZN 0"},
                  Failing::None,
                  nullptr,
                  true,
                  true,
                  "Reader Name: ZORVANE QV480ZN 0",
                  false,
                  1},
        StartCase{"two",
                  {"ZORVANE QV480ZN 0", "VANTU 340 1"},
                  Failing::None,
                  nullptr,
                  true,
                  false,
                  "Reader Name:",
                  true,
                  2},
        StartCase{"none", {}, Failing::None, nullptr, false, false, "Reader Name:", false, 0},
        StartCase{"contextFails",
                  {"R 0"},
                  Failing::EstablishContext,
                  "Establish Context Fail!",
                  false,
                  false,
                  "Reader Name:",
                  false,
                  0},
        StartCase{"sizeFails",
                  {"R 0"},
                  Failing::FirstListReaders,
                  "SCardListReaders Fail!",
                  false,
                  false,
                  "Reader Name:",
                  false,
                  0},
        StartCase{"listFails",
                  {"R 0"},
                  Failing::SecondListReaders,
                  "SCardListReaders Fail!",
                  false,
                  false,
                  "Reader Name:",
                  false,
                  0}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ConsoleTest, StartUpMakesTheListingCallsInOrder) {
    cwrec::SetReaders({"A 0", "B 1"});
    Start();
    const auto& calls = cwrec::Calls();
    ASSERT_EQ(cwrec::Ordinals(),
              (std::vector<Ord>{Ord::EstablishContext, Ord::ListReaders, Ord::ListReaders}));
    EXPECT_EQ(calls[0].args,
              (std::vector<uint64_t>{0, 0, 0, uint64_t(uintptr_t(&MainForm->ContextHandle))}));
    EXPECT_EQ(calls[1].args[0], script().context);
    EXPECT_EQ(calls[1].args[1], 0u);
    EXPECT_EQ(calls[1].args[2], 0u);
    EXPECT_EQ(calls[2].args[2], uint64_t(uintptr_t(MainForm->ReaderNames)));
    EXPECT_EQ(calls[2].lengthIn, 9u);  // "A 0", "B 1", each zero-terminated, and the empty name
    EXPECT_STREQ(MainForm->ReaderStates[0].szReader, "A 0");
    EXPECT_STREQ(MainForm->ReaderStates[1].szReader, "B 1");
    EXPECT_EQ(MainForm->ReaderStates[2].szReader, nullptr);
    EXPECT_EQ(MainForm->WaitForCard, 1);
    EXPECT_EQ(MainForm->Busy, 0);
}

TEST_F(ConsoleTest, OnlyTheFirstFortyReadersAreTaken) {
    std::vector<std::string> readers;
    for (int i = 0; i < 45; ++i) readers.push_back("Reader " + std::to_string(i));
    cwrec::SetReaders(readers);
    Start();
    EXPECT_EQ(MainForm->ReaderCount, 40u);
    ASSERT_EQ(SelectDlg->RdoGupSelectReader->ItemCount(), 40);
    EXPECT_EQ(SelectDlg->RdoGupSelectReader->Item(0), "Reader 0");
    EXPECT_EQ(SelectDlg->RdoGupSelectReader->Item(39), "Reader 39");
    EXPECT_EQ(SelectDlg->RdoGupSelectReader->ItemIndex(), 0);
}

TEST_F(ConsoleTest, ReaderListWalkStaysInsideTheBlock) {
    // A library that fills the block without the closing empty name.
    script().rawList = true;
    script().listBytes = std::string("AB 0\0CD 1", 9);
    script().listLength = 9;
    Start();
    ASSERT_EQ(MainForm->ReaderCount, 2u);
    EXPECT_STREQ(MainForm->ReaderStates[1].szReader, "CD 1");
}

TEST_F(ConsoleTest, RefusedNameBlockStopsInitialisation) {
    cwrec::SetReaders({"A 0"});
    SetZeroAllocator([](size_t) -> void* { return nullptr; });
    Start();
    EXPECT_EQ(boxes.Texts(), QStringList{"Not Enough Memory For The Reader List!"});
    EXPECT_EQ(cwrec::Ordinals(), (std::vector<Ord>{Ord::EstablishContext, Ord::ListReaders}));
    EXPECT_EQ(MainForm->ReaderCount, 0u);
    EXPECT_FALSE(MainForm->AutoConnect->Checked());
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
    EXPECT_TRUE(Lines().isEmpty());
}

// A reader's name is the reader's own: markup in it is shown as it stands.
TEST_F(ConsoleTest, ReaderNameWithMarkupIsShownAsItStands) {
    const QString name = "<b><font color=red>EVIL</font></b> 0";
    StartWithOneReader(name.toStdString());
    TLabel* label = MainForm->LblReaderName;
    EXPECT_EQ(label->Caption(), "Reader Name: " + name);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(label->Caption()));
}

TEST_F(ConsoleTest, LongReaderNameIsCutToTheCaption) {
    const std::string fits(114, 'F');
    const std::string tooLong = std::string(114, 'L') + "EXTRA";
    cwrec::SetReaders({fits, tooLong});
    Start();
    EXPECT_EQ(MainForm->ReaderNameCaption(0), "Reader Name: " + QString::fromStdString(fits));
    EXPECT_EQ(MainForm->ReaderNameCaption(1),
              "Reader Name: " + QString::fromStdString(std::string(114, 'L')));
    SelectDlg->RdoGupSelectReader->SetItemIndex(1);
    SelectDlg->OKButtonClick();
    EXPECT_EQ(MainForm->LblReaderName->Caption().size(), 127);
    EXPECT_EQ(MainForm->SelectedReader, 1);
}

TEST_F(ConsoleTest, SelectDialogWithoutReadersShowsNoReaderFound) {
    Start();
    MainForm->SelectBtnClick();
    EXPECT_TRUE(SelectDlg->Visible());
    EXPECT_FALSE(MainForm->Enabled());
    EXPECT_FALSE(SelectDlg->LblNoReaderFound->isHidden());
    EXPECT_TRUE(SelectDlg->RdoGupSelectReader->isHidden());
    EXPECT_EQ(SelectDlg->LblNoReaderFound->Caption(), "No Reader Found");
    EXPECT_EQ(SelectDlg->LblNoReaderFound->font().pixelSize(), 32);
    EXPECT_EQ(SelectDlg->RdoGupSelectReader->ItemIndex(), -1);

    // OK with nothing to choose leaves like Cancel and indexes nothing.
    SelectDlg->OKButtonClick();
    EXPECT_FALSE(SelectDlg->Visible());
    EXPECT_TRUE(MainForm->Enabled());
    EXPECT_EQ(MainForm->SelectedReader, 0);
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
    EXPECT_EQ(MainForm->LblReaderName->Caption(), "Reader Name:");
}

TEST_F(ConsoleTest, SelectDialogOkChoosesTheReaderAndStartsTracking) {
    cwrec::SetReaders({"ZORVANE QV480ZN 0", "VANTU 340 1"});
    Start();
    EXPECT_EQ(SelectDlg->Caption(), "Select Reader");
    EXPECT_EQ(SelectDlg->RdoGupSelectReader->title(), " [ Reader Name ] ");
    EXPECT_TRUE(SelectDlg->LblNoReaderFound->isHidden());
    SelectDlg->RdoGupSelectReader->SetItemIndex(1);
    SelectDlg->OKButtonClick();
    EXPECT_EQ(MainForm->SelectedReader, 1);
    EXPECT_EQ(MainForm->LblReaderName->Caption(), "Reader Name: VANTU 340 1");
    EXPECT_FALSE(SelectDlg->Visible());
    EXPECT_TRUE(MainForm->Enabled());
    EXPECT_TRUE(MainForm->ConnectTimer->Enabled());
}

TEST_F(ConsoleTest, SelectThenCancelLeavesTrackingOffUntilAPageIsChosen) {
    StartWithOneReader();
    ASSERT_TRUE(MainForm->ConnectTimer->Enabled());
    CardStatusDlg->Show();
    MainForm->SelectBtnClick();
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
    EXPECT_FALSE(CardStatusDlg->Visible());
    EXPECT_TRUE(SelectDlg->Visible());
    EXPECT_FALSE(MainForm->Enabled());
    EXPECT_EQ(SelectDlg->RdoGupSelectReader->ItemCount(), 1);

    SelectDlg->CancelButtonClick();
    EXPECT_FALSE(SelectDlg->Visible());
    EXPECT_TRUE(MainForm->Enabled());
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());

    // The close box hides it the same way.
    MainForm->SelectBtnClick();
    SelectDlg->close();
    EXPECT_FALSE(SelectDlg->Visible());
    EXPECT_TRUE(MainForm->Enabled());

    MainForm->PageCtrl->setCurrentWidget(MainForm->SLE4442Sheet);  // as a click
    EXPECT_TRUE(MainForm->ConnectTimer->Enabled());
}

TEST_F(ConsoleTest, PageChoiceStopsTrackingOnTheStripePageOnly) {
    StartWithOneReader();
    CardStatusDlg->Show();
    MainForm->PageCtrl->setCurrentWidget(MainForm->VantuSheet1);
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
    EXPECT_FALSE(CardStatusDlg->Visible());
    MainForm->PageCtrl->setCurrentWidget(MainForm->SamSheet);
    EXPECT_TRUE(MainForm->ConnectTimer->Enabled());

    // Without Auto Connect another page leaves the timer as it is.
    MainForm->AutoConnectClick();
    EXPECT_FALSE(MainForm->AutoConnect->Checked());
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
    MainForm->PageCtrl->setCurrentWidget(MainForm->SCardSheet);
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
}

TEST_F(ConsoleTest, AutoConnectFlipsTheTickAndTheTimer) {
    StartWithOneReader();
    CardStatusDlg->Show();
    MainForm->AutoConnect->Click();
    EXPECT_FALSE(MainForm->AutoConnect->Checked());
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
    EXPECT_FALSE(CardStatusDlg->Visible());
    MainForm->AutoConnect->Click();
    EXPECT_TRUE(MainForm->AutoConnect->Checked());
    EXPECT_TRUE(MainForm->ConnectTimer->Enabled());
}

// Enter and Esc press each window's default and cancel buttons.
TEST_F(ConsoleTest, EnterAndEscPressTheDefaultAndCancelButtons) {
    cwrec::SetReaders({"A 0", "B 1"});
    cwrec::SetCardIn(true);
    Start();
    EXPECT_EQ(SelectDlg->size(), QSize(367, 287));
    EXPECT_EQ(SelectDlg->LblNoReaderFound->font().family(), "Arial");
    EXPECT_TRUE(SelectDlg->OKButton->isDefault());
    EXPECT_EQ(SelectDlg->OKButton->text(), "&OK");
    EXPECT_EQ(SelectDlg->CancelButton->text(), "&Cancel");
    ASSERT_TRUE(SelectDlg->Visible());

    // Esc: Cancel, the timer stays off; Enter: OK, the timer runs.
    QTest::keyClick(SelectDlg, Qt::Key_Escape);
    EXPECT_FALSE(SelectDlg->Visible());
    EXPECT_TRUE(MainForm->Enabled());
    EXPECT_FALSE(MainForm->ConnectTimer->Enabled());
    MainForm->SelectBtnClick();
    SelectDlg->RdoGupSelectReader->SetItemIndex(1);
    QTest::keyClick(SelectDlg, Qt::Key_Return);
    EXPECT_FALSE(SelectDlg->Visible());
    EXPECT_EQ(MainForm->SelectedReader, 1);
    EXPECT_TRUE(MainForm->ConnectTimer->Enabled());

    // The main window: Enter connects, Esc disconnects.
    EXPECT_TRUE(MainForm->ConnectBtn->isDefault());
    Log()->Clear();
    QTest::keyClick(MainForm, Qt::Key_Return);
    EXPECT_EQ(MainForm->CardConnected, 1);
    EXPECT_EQ(Lines(), (QStringList{"Connect Success", ""}));
    QTest::keyClick(MainForm, Qt::Key_Escape);
    EXPECT_EQ(MainForm->CardConnected, 0);
    EXPECT_EQ(Lines(), (QStringList{"Connect Success", "", "Disconnect Card Success", ""}));

    EXPECT_TRUE(FrmAbout->OKButton->isDefault());
}

// Keys on the dialog's focused control, as the user presses them: a focused button takes
// Enter and Space itself; a focused reader item lets Enter reach OK.
TEST_F(ConsoleTest, SelectDialogKeysActOnTheFocusedControl) {
    cwrec::SetReaders({"A 0", "B 1"});
    cwrec::SetCardIn(true);
    Start();
    struct Case {
        const char* what;
        int focus;  // 0 OK, 1 Cancel, 2 the second reader's item
        Qt::Key key;
        bool chosen;
    };
    const Case cases[] = {
        {"Enter on OK", 0, Qt::Key_Return, true},
        {"Space on OK", 0, Qt::Key_Space, true},
        {"Enter on Cancel", 1, Qt::Key_Return, false},
        {"keypad Enter on Cancel", 1, Qt::Key_Enter, false},
        {"Space on Cancel", 1, Qt::Key_Space, false},
        {"Escape on OK", 0, Qt::Key_Escape, false},
        {"Enter on a reader", 2, Qt::Key_Return, true},
        {"Escape on a reader", 2, Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainForm->SelectBtnClick();
        ASSERT_TRUE(SelectDlg->Visible());
        MainForm->SelectedReader = 0;
        MainForm->LblReaderName->SetCaption("Reader Name:");
        cwrec::ClearCalls();
        ActivateWindow(SelectDlg);
        const auto items = SelectDlg->RdoGupSelectReader->findChildren<QRadioButton*>();
        ASSERT_EQ(items.size(), 2);
        QWidget* const focus[] = {SelectDlg->OKButton, SelectDlg->CancelButton, items[1]};
        SelectDlg->RdoGupSelectReader->SetItemIndex(1);
        focus[c.focus]->setFocus(Qt::TabFocusReason);
        PressKey(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_FALSE(SelectDlg->Visible());
        EXPECT_TRUE(MainForm->Enabled());
        EXPECT_EQ(MainForm->SelectedReader, c.chosen ? 1 : 0);
        EXPECT_EQ(MainForm->LblReaderName->Caption(),
                  c.chosen ? "Reader Name: B 1" : "Reader Name:");
        EXPECT_EQ(MainForm->ConnectTimer->Enabled(), c.chosen);
        EXPECT_TRUE(cwrec::CallsOf(Ord::Connect).empty());
    }
}

// Tab leaves every page's log panel for its Clear button and Shift+Tab comes back, and the
// panel takes neither as a character; it stays writable.
TEST_F(ConsoleTest, TabLeavesEveryLogPanel) {
    StartWithOneReader();
    ActivateWindow(MainForm);
    struct Page {
        TTabSheet* TMainForm::*page;
        const char* log;
        const char* clear;
    };
    const Page pages[] = {
        {&TMainForm::SCardSheet, "ScardRespon", "ScardClear"},
        {&TMainForm::SLE4442Sheet, "SLE4442Respon", "SLE4442Clear"},
        {&TMainForm::SLE4428Sheet, "SLE4428Respon", "SLE4428Clear"},
        {&TMainForm::SLE4404, "SLE4404Respon", "SLE4404Clear"},
        {&TMainForm::SLE4436Sheet, "SLE4436Respon", "SLE4436Clear"},
        {&TMainForm::I2CSheet, "I2CRespon", "I2CClear"},
        {&TMainForm::SamSheet, "SAMRespon", "SAMClear"},
        {&TMainForm::VantuSheet1, "MsrRespon", "BitBtnMSRClear"},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.log);
        MainForm->PageCtrl->SetActivePage(MainForm->*p.page);
        auto* log = MainForm->findChild<TMemo*>(p.log);
        auto* clear = MainForm->findChild<TBitBtn*>(p.clear);
        ASSERT_NE(log, nullptr);
        ASSERT_NE(clear, nullptr);
        log->Clear();
        log->setFocus(Qt::MouseFocusReason);
        PressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), clear);
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), log);
        PressKey(Qt::Key_X);
        EXPECT_FALSE(log->isReadOnly());
        EXPECT_EQ(log->toPlainText(), "x");
        log->Clear();
    }
}

// The main window's size is its outer size; the dialogs keep their client sizes. Each window
// stands centred with its frame once the frame is known.
TEST_F(ConsoleTest, WindowsAreCentredWithTheirFrames) {
    cwrec::SetReaders({"A 0", "B 1"});
    Start();  // the Select Reader dialog is up
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto centred = [&](QSize outer) {
        return screen.topLeft() +
               QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    };
    const auto margins = [](const QWidget* w) { return w->frameGeometry().size() - w->size(); };

    // Under a window manager the frame comes a little after the window is shown.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !margins(MainForm).isNull() && MainForm->frameGeometry().size() == QSize(808, 520);
    }));
    ASSERT_FALSE(margins(MainForm).isNull()) << "shown with a frame";
    EXPECT_EQ(MainForm->size(), QSize(808, 520) - margins(MainForm));
    // The test platform's screen is 800 pixels wide and keeps a resized window's client area
    // on it, so across it the 808 pixels cannot stand centred; the arithmetic is the toolkit's.
    EXPECT_EQ(MainForm->frameGeometry().top(), centred(QSize(808, 520)).y());

    EXPECT_TRUE(QTest::qWaitFor([&] {
        return SelectDlg->frameGeometry().topLeft() ==
               centred(QSize(367, 287) + margins(SelectDlg));
    }));
    EXPECT_FALSE(margins(SelectDlg).isNull());
    EXPECT_EQ(SelectDlg->size(), QSize(367, 287));

    bool aboutCentred = false;
    QTimer::singleShot(0, FrmAbout, [&] {
        aboutCentred = QTest::qWaitFor([&] {
            return !margins(FrmAbout).isNull() && FrmAbout->frameGeometry().topLeft() ==
                                                      centred(QSize(477, 188) + margins(FrmAbout));
        });
        FrmAbout->OKButton->click();
    });
    SelectDlg->CancelButtonClick();
    MainForm->AboutBtnClick();
    EXPECT_TRUE(aboutCentred);
    EXPECT_EQ(FrmAbout->size(), QSize(477, 188));
}

TEST(AboutCentring, TruncatesTowardZero) {
    struct Case {
        int screen, window, origin;
    };
    const Case cases[] = {{400, 477, -38}, {1920, 477, 721}, {477, 477, 0}, {1080, 188, 446},
                          {478, 477, 0},   {476, 477, 0},    {0, 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(CentredOrigin(c.screen, c.window), c.origin);
    }
}

TEST_F(ConsoleTest, AboutWindowClosesWithOk) {
    Start();
    EXPECT_EQ(FrmAbout->Caption(), "About...");
    EXPECT_EQ(FrmAbout->size(), QSize(477, 188));
    EXPECT_EQ(FrmAbout->Label1->Caption(), "QV/Vantu PC/SC Series Smart Card Reader");
    EXPECT_EQ(FrmAbout->Label2->Caption(), "Testing Program Version 4.0");
    EXPECT_EQ(FrmAbout->OKButton->text(), "&OK");
    EXPECT_FALSE(FrmAbout->Visible());

    for (TMenuItem* item : {static_cast<TMenuItem*>(nullptr), MainForm->AboutItem}) {
        bool wasOpen = false;
        QTimer::singleShot(0, FrmAbout, [&] {
            wasOpen = FrmAbout->Visible();
            FrmAbout->OKButton->click();
        });
        if (item == nullptr)
            MainForm->AboutBtn->click();
        else
            item->Click();
        EXPECT_TRUE(wasOpen);
        EXPECT_FALSE(FrmAbout->Visible());
        EXPECT_EQ(FrmAbout->ModalResult(), mrOk);
    }
}

TEST_F(ConsoleTest, CardTrackingWindowHoldsTwoDrawnPictures) {
    Start();
    EXPECT_EQ(CardStatusDlg->Caption(), "Card Tracking");
    EXPECT_EQ(CardStatusDlg->size(), QSize(321, 128));
    EXPECT_TRUE(CardStatusDlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(CardStatusDlg->Visible());
    for (TImage* image : {CardStatusDlg->ImgInsertCard, CardStatusDlg->ImgEjectCard}) {
        SCOPED_TRACE(image->objectName().toStdString());
        const QImage picture = image->pixmap().toImage();
        ASSERT_EQ(picture.size(), QSize(329, 155));
        EXPECT_EQ(picture.pixelColor(2, 2), QColor(0x80, 0xC0, 0xFF));
        int white = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                white += picture.pixelColor(x, y) == QColor(Qt::white);
        EXPECT_GT(white, 200);
    }
    EXPECT_NE(CardStatusDlg->ImgInsertCard->pixmap().toImage(),
              CardStatusDlg->ImgEjectCard->pixmap().toImage());
}

TEST_F(ConsoleTest, ExitDisconnectsAConnectedCardWithoutReleasing) {
    StartWithOneReader();
    ConnectByTick();
    Log()->Clear();
    cwrec::ClearCalls();
    MainForm->ExitButton->click();
    EXPECT_EQ(Lines(), (QStringList{"Disconnect Card Success", ""}));
    EXPECT_EQ(cwrec::Ordinals(), std::vector<Ord>{Ord::Disconnect});
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(ConsoleTest, ExitItemWritesTheDisconnectFailure) {
    StartWithOneReader();
    ConnectByTick();
    Log()->Clear();
    cwrec::FailNext(Ord::Disconnect, CW_E_INVALID_HANDLE);
    MainForm->ExitItem->Click();
    EXPECT_EQ(Lines(), (QStringList{"Disconnect Card Fail, return code=0x0000000080100003", ""}));
}

TEST_F(ConsoleTest, CloseDisconnectsAndReleasesTheContext) {
    StartWithOneReader();
    ConnectByTick();
    cwrec::ClearCalls();
    Log()->Clear();
    MainForm->close();  // the close box
    EXPECT_FALSE(MainForm->Visible());
    EXPECT_EQ(cwrec::Ordinals(), (std::vector<Ord>{Ord::Disconnect, Ord::ReleaseContext}));
    EXPECT_EQ(cwrec::Calls()[1].args, std::vector<uint64_t>{script().context});
    EXPECT_EQ(Lines(), (QStringList{"Disconnect Card Success", ""}));

    // Not connected: only the release, and its failure is not looked at.
    cwrec::ClearCalls();
    cwrec::FailNext(Ord::ReleaseContext, CW_E_INVALID_HANDLE);
    MainForm->FormClose();
    EXPECT_EQ(cwrec::Ordinals(), std::vector<Ord>{Ord::ReleaseContext});
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
