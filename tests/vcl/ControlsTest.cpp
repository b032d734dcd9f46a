// The thin controls: pages, menu items, radio group, labels, buttons, images and timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QIconEngine>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

#include "ToolkitApplication.h"
#include "vcl.h"

namespace {

struct PageFixture : ::testing::Test {
    void SetUp() override {
        form = std::make_unique<TForm>("MainForm");
        pages = new TPageControl(form.get(), "PageCtrl");
        for (const char* name : {"SCardSheet", "SamSheet", "MsrSheet"}) {
            sheets.push_back(new TTabSheet(name, QString::fromLatin1(name).chopped(5)));
            pages->AddPage(sheets.back());
        }
        pages->OnChange = [this] { ++changes; };
        pages->resize(400, 200);
        form->Show();
        tabs = pages->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
    }
    std::unique_ptr<TForm> form;
    TPageControl* pages = nullptr;
    std::vector<TTabSheet*> sheets;
    QTabBar* tabs = nullptr;
    int changes = 0;
};

TEST_F(PageFixture, AddingPagesRunsNoChangeEvent) {
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Sam"));
    EXPECT_EQ(sheets[1]->Caption(), QStringLiteral("Sam"));
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
}

TEST_F(PageFixture, APageMadeActiveByTheProgramRunsNoChangeEvent) {
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    pages->SetActivePage(sheets[0]);
    EXPECT_EQ(changes, 0);
}

TEST_F(PageFixture, AClickOnATabRunsTheChangeEvent) {
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    EXPECT_EQ(changes, 1);  // the page shown already: no change
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
}

TEST(PageControl, DestroyingItRunsNoChangeEvent) {
    bool ownerAlive = true;
    int changesAfterDeath = 0;
    {
        auto form = std::make_unique<TForm>("MainForm");
        auto* pages = new TPageControl(form.get(), "PageCtrl");
        pages->AddPage(new TTabSheet("A", "A"));
        pages->AddPage(new TTabSheet("B", "B"));
        pages->OnChange = [&] {
            if (!ownerAlive) ++changesAfterDeath;
        };
        ownerAlive = false;
    }
    EXPECT_EQ(changesAfterDeath, 0);
}

TEST(MenuItem, ChoosingItRunsTheClickAndTheHandlerOwnsTheTick) {
    TForm form("MainForm");
    TMainMenu menuBar(&form, "Menu");
    QMenu* options = menuBar.AddMenu("Options", "&Options");
    EXPECT_EQ(options->objectName(), QStringLiteral("Options"));
    TMenuItem autoConnect(options, "AutoConnect", "Auto Connect");
    EXPECT_EQ(autoConnect.Action()->objectName(), QStringLiteral("AutoConnect"));
    EXPECT_EQ(menuBar.findChild<QAction*>("AutoConnect"), autoConnect.Action());
    TMenuItem exitItem(options, "ExitItem", "Exit");
    autoConnect.SetChecked(false);
    EXPECT_TRUE(autoConnect.Action()->isCheckable());
    EXPECT_FALSE(exitItem.Action()->isCheckable());  // no check box beside it
    int exits = 0;
    exitItem.OnClick = [&] { ++exits; };
    exitItem.Click();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(exitItem.Action()->isChecked());

    int clicks = 0;
    autoConnect.OnClick = [&] {
        ++clicks;
        autoConnect.SetChecked(!autoConnect.Checked());  // the program flips the tick
    };
    EXPECT_FALSE(autoConnect.Checked());
    autoConnect.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(autoConnect.Checked());
    EXPECT_TRUE(autoConnect.Action()->isChecked());
    autoConnect.Action()->trigger();  // as the menu does
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(autoConnect.Checked());
    EXPECT_FALSE(autoConnect.Action()->isChecked());

    autoConnect.OnClick = [&] { ++clicks; };  // a handler that leaves the tick alone
    autoConnect.SetChecked(true);
    autoConnect.Click();
    EXPECT_TRUE(autoConnect.Action()->isChecked());

    autoConnect.Action()->setEnabled(false);
    autoConnect.Click();
    EXPECT_EQ(clicks, 3);
}

TEST(RadioGroup, ItemsAndTheChosenIndex) {
    TForm form("SelectDlg");
    TRadioGroup group(&form, "RdoGupSelectReader", " [ Reader Name ] ");
    EXPECT_EQ(group.title(), QStringLiteral(" [ Reader Name ] "));
    EXPECT_EQ(group.ItemCount(), 0);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.AddItem("ZORVANE QV480ZN 0");
    group.AddItem("ZORVANE QV100 1");
    group.AddItem("Other 2");
    EXPECT_EQ(group.ItemCount(), 3);
    EXPECT_EQ(group.Item(1), QStringLiteral("ZORVANE QV100 1"));
    EXPECT_THROW(group.Item(3), Exception);
    EXPECT_EQ(group.ItemIndex(), -1);

    struct Case {
        int set, expected;
    };
    const Case cases[] = {{1, 1}, {0, 0}, {-1, -1}, {2, 2}, {7, 2}, {-5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        group.SetItemIndex(c.set);
        EXPECT_EQ(group.ItemIndex(), c.expected);
    }

    form.Show();
    auto buttons = group.findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 3);
    QTest::mouseClick(buttons[2], Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, buttons[2]->height() / 2));
    EXPECT_EQ(group.ItemIndex(), 2);

    group.ClearItems();
    EXPECT_EQ(group.ItemCount(), 0);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_TRUE(group.findChildren<QRadioButton*>().isEmpty());
    group.AddItem("again");
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(0);
    EXPECT_EQ(group.ItemIndex(), 0);
}

TEST(Label, ClickRunsOnAReleaseInsideIt) {
    TForm form("MainForm");
    TLabel label(&form, "LblReaderName", "Reader Name:");
    label.resize(120, 20);
    form.Show();
    int clicks = 0;
    label.OnClick = [&] { ++clicks; };
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&label, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, QPoint(500, 10));
    EXPECT_EQ(clicks, 1);  // released outside: no click
}

TEST(Label, ColoursAndFont) {
    TLabel label(nullptr, "LblNoReaderFound", "No Reader Found");
    label.SetColors(clRed, clSilver);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_TRUE(label.autoFillBackground());
    label.SetFont("Arial", 32, true);
    EXPECT_EQ(label.font().pixelSize(), 32);
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.font().family(), QStringLiteral("Arial"));
    label.SetCaption("x");
    EXPECT_EQ(label.Caption(), QStringLiteral("x"));
}

// Pixels of a strong red, as a <font color=red> would paint them.
int RedPixels(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() < 90 && c.blue() < 90) ++red;
        }
    return red;
}

TEST(Label, ShowsMarkupAsItStands) {
    const QString markup = "Reader Name: <b><font color=red>EVIL</font></b> 0";
    TForm form("MainForm");
    form.resize(600, 80);
    QLabel rendered(&form);  // what a label that takes markup paints
    rendered.setTextFormat(Qt::RichText);
    rendered.setText(markup);
    rendered.setGeometry(0, 0, 600, 30);
    TLabel label(&form, "LblReaderName", "Reader Name:");
    label.SetColors(clBlue, clSilver);
    label.setGeometry(0, 40, 600, 30);
    label.SetCaption(markup);
    form.Show();
    ASSERT_GT(RedPixels(rendered), 0) << "the check sees red lettering";
    EXPECT_EQ(label.Caption(), markup);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(RedPixels(label), 0);
    // Every character is laid out, the tags included.
    EXPECT_GE(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(markup));

    TLabel created(&form, "Protocol", "<i>T=1</i>");
    EXPECT_EQ(created.textFormat(), Qt::PlainText);
    EXPECT_GE(created.sizeHint().width(), created.fontMetrics().horizontalAdvance("<i>T=1</i>"));
}

TEST(Controls, ObjectNamesColoursAndPictures) {
    TForm form("CardStatusDlg");
    TBitBtn button(&form, "ConnectBtn", "&Connect");
    EXPECT_EQ(form.findChild<QPushButton*>("ConnectBtn"), &button);
    button.SetBold(true);
    EXPECT_TRUE(button.font().bold());
    button.SetHint("Connect to the card");
    EXPECT_EQ(button.toolTip(), QStringLiteral("Connect to the card"));

    TPanel panel(&form, "Panel1");
    panel.SetColor(clTeal);
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(0, 128, 128));

    TMemo memo(&form, "MsrRespon");
    memo.SetColors(clWhite, 16744576);
    EXPECT_EQ(memo.palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(memo.palette().color(QPalette::Base), QColor(128, 128, 255));
    memo.SetColors(0x80000008, clBlack);  // a system colour leaves the text colour alone
    EXPECT_EQ(memo.palette().color(QPalette::Text), QColor(255, 255, 255));
    memo.SetFixedPitch();
    EXPECT_EQ(memo.font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(memo.font().styleHint(), QFont::TypeWriter);

    TImage image(&form, "ImgInsertCard");
    QPixmap picture(329, 155);
    picture.fill(Qt::blue);
    image.SetPicture(picture);
    EXPECT_EQ(image.pixmap().size(), QSize(329, 155));
    EXPECT_FALSE(image.hasScaledContents());
    image.SetStretch(true);
    EXPECT_TRUE(image.hasScaledContents());
}

// A picture given as its drawing is drawn once, when first needed: not while its window is
// built, polished or hidden; at the window's first show, complete in its first paint; or at the
// first read of its picture or size, before any show.
TEST(Image, DrawsAPictureWhenFirstNeeded) {
    QPixmap blue(329, 155);
    blue.fill(Qt::blue);
    enum class Need { Show, Picture, Size };
    for (Need need : {Need::Show, Need::Picture, Need::Size}) {
        SCOPED_TRACE(static_cast<int>(need));
        TForm form("CardStatusDlg");
        form.SetClientSize(321, 128);
        TImage image(&form, "ImgInsertCard");
        image.setGeometry(0, 0, 329, 155);
        int draws = 0;
        image.SetPicture([&] {
            ++draws;
            return blue;
        });
        form.ensurePolished();
        QCoreApplication::processEvents();
        EXPECT_EQ(draws, 0);
        switch (need) {
            case Need::Show: {
                form.Show();
                EXPECT_EQ(draws, 1);
                const QImage shown = image.grab().toImage();
                EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::blue));
                EXPECT_EQ(shown.pixelColor(320, 120), QColor(Qt::blue));
                break;
            }
            case Need::Picture:
                EXPECT_EQ(image.pixmap().toImage(), blue.toImage());
                break;
            case Need::Size:
                EXPECT_EQ(image.sizeHint(), QSize(329, 155));
                break;
        }
        EXPECT_EQ(draws, 1);
        form.Hide();
        form.Show();
        EXPECT_EQ(image.pixmap().toImage(), blue.toImage());
        EXPECT_EQ(draws, 1);
    }
}

// A picture set while the image is on the screen is drawn at once; a plain picture set after a
// drawing replaces it, and the drawing is never run.
TEST(Image, PictureSetOnTheScreenOrReplacedFirst) {
    TForm form("CardStatusDlg");
    TImage image(&form, "ImgEjectCard");
    image.setGeometry(0, 0, 40, 20);
    form.Show();
    int draws = 0;
    QPixmap red(40, 20);
    red.fill(Qt::red);
    image.SetPicture([&] {
        ++draws;
        return red;
    });
    EXPECT_EQ(draws, 1);
    // In the label itself, not only behind the image's own accessor.
    EXPECT_EQ(static_cast<QLabel&>(image).pixmap().size(), QSize(40, 20));

    TImage later(&form, "ImgInsertCard");
    later.hide();
    later.SetPicture([&] {
        ++draws;
        return red;
    });
    QPixmap green(10, 10);
    green.fill(Qt::green);
    later.SetPicture(green);
    later.show();
    EXPECT_EQ(later.pixmap().toImage(), green.toImage());
    EXPECT_EQ(draws, 1);
}

// Counts the pictures asked of it.
class CountingIconEngine : public QIconEngine {
  public:
    explicit CountingIconEngine(int* asks) : asks_(asks) {}
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        ++*asks_;
        QPixmap picture(size);
        picture.fill(Qt::green);
        return picture;
    }
    QIconEngine* clone() const override { return new CountingIconEngine(asks_); }

  private:
    int* asks_;
};

// A button's picture is asked for at its size once, at the loop's next turn after the button
// is first shown, not while it is being shown; a hidden button's is not asked for.
TEST(BitmapButton, PreparesItsPictureAfterItsFirstShow) {
    TForm form("MainForm");
    int shownAsks = 0;
    int hiddenAsks = 0;
    TBitBtn shown(&form, "ConnectBtn", "&Connect");
    shown.setIcon(QIcon(new CountingIconEngine(&shownAsks)));
    TBitBtn hidden(&form, "DisconnectButton", "&Disconnect");
    hidden.setIcon(QIcon(new CountingIconEngine(&hiddenAsks)));
    hidden.hide();
    TBitBtn plain(&form, "ExitButton", "E&xit");  // no picture: nothing to prepare

    form.Show();
    EXPECT_EQ(shownAsks, 0);
    QCoreApplication::sendPostedEvents(&shown, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(&hidden, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(&plain, QEvent::MetaCall);
    EXPECT_EQ(shownAsks, 1);
    EXPECT_EQ(hiddenAsks, 0);

    form.Hide();
    form.Show();
    QCoreApplication::sendPostedEvents(&shown, QEvent::MetaCall);
    EXPECT_EQ(shownAsks, 1);
}

TEST(Timer, StartsDisabledAndFiresOnTheWindowThread) {
    TForm form("MainForm");
    TTimer timer(&form, "ConnectTimer");
    EXPECT_EQ(form.findChild<QTimer*>("ConnectTimer"), timer.Timer());
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_FALSE(timer.Timer()->isActive());

    QEventLoop loop;
    int ticks = 0;
    bool onWindowThread = false;
    timer.OnTimer = [&] {
        onWindowThread = QThread::currentThread() == qApp->thread();
        if (++ticks == 2) loop.quit();
    };
    timer.SetInterval(1);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Timer()->isActive());
    loop.exec();
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(onWindowThread);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Timer()->isActive());
}

TEST(Timer, IntervalChangesRestartARunningTimerAndZeroStopsIt) {
    TTimer timer(nullptr, "MsrTimer");
    timer.SetInterval(500);
    EXPECT_FALSE(timer.Timer()->isActive());  // set while disabled: still off
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Timer()->isActive());
    EXPECT_EQ(timer.Timer()->interval(), 500);
    timer.SetInterval(200);
    EXPECT_TRUE(timer.Timer()->isActive());
    EXPECT_EQ(timer.Timer()->interval(), 200);
    EXPECT_EQ(timer.Interval(), 200);
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Timer()->isActive());
    EXPECT_TRUE(timer.Enabled());
    timer.SetInterval(200);
    EXPECT_TRUE(timer.Timer()->isActive());
}

}  // namespace
