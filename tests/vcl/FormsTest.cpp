// Forms: top-level windows, show/hide events on every path, the modal loop, Enter and
// Escape, stay-on-top and centring.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <iterator>
#include <memory>

#include "RecordingPresenter.h"
#include "ToolkitApplication.h"
#include "vcl.h"

namespace {

struct Counted {
    explicit Counted(TForm& form) {
        form.OnShow = [this] { ++shows; };
        form.OnHide = [this] { ++hides; };
        form.OnClose = [this] { ++closes; };
    }
    int shows = 0, hides = 0, closes = 0;
};

TEST(Form, IsATopLevelWindowWithoutParent) {
    TForm form("MainForm");
    EXPECT_EQ(form.objectName(), QStringLiteral("MainForm"));
    EXPECT_EQ(form.parentWidget(), nullptr);
    EXPECT_TRUE(form.isWindow());
    form.SetCaption("Card Tracking");
    EXPECT_EQ(form.Caption(), QStringLiteral("Card Tracking"));
}

TEST(Form, DisablingOneFormLeavesAnotherUsable) {
    TForm main("MainForm");
    TForm dialog("MemDataDlg");
    auto* ok = new TBitBtn(&dialog, "OKButton", "&OK");
    ok->resize(80, 30);
    int clicks = 0;
    ok->OnClick = [&] { ++clicks; };
    main.Show();
    main.SetEnabled(false);
    dialog.Show();  // no modal loop: returns at once
    EXPECT_TRUE(dialog.Visible());
    EXPECT_FALSE(main.Enabled());
    EXPECT_TRUE(dialog.Enabled());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    main.SetEnabled(true);
    EXPECT_TRUE(main.Enabled());
}

TEST(Form, ShowRunsTheShowEvent) {
    TForm form("SelectDlg");
    Counted counted(form);
    form.Show();
    EXPECT_EQ(counted.shows, 1);
    form.Show();  // already shown
    EXPECT_EQ(counted.shows, 1);
}

// Every way a form is hidden runs its hide event exactly once.
struct HidePath {
    const char* name;
    std::function<void(TForm&)> hide;
    int closes;
};

class FormHidePath : public ::testing::TestWithParam<HidePath> {};

TEST_P(FormHidePath, RunsTheHideEvent) {
    TForm form("MemDataDlg");
    Counted counted(form);
    form.Show();
    GetParam().hide(form);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(counted.hides, 1);
    EXPECT_EQ(counted.closes, GetParam().closes);
}

const HidePath kHidePaths[] = {
    {"Hide", [](TForm& f) { f.Hide(); }, 0},
    {"QtHide", [](TForm& f) { f.hide(); }, 0},
    {"CloseBox", [](TForm& f) { f.close(); }, 1},
    {"CloseEvent",
     [](TForm& f) {
         // What the window system sends for the title bar's close box.
         QCloseEvent event;
         QSpontaneKeyEvent::setSpontaneous(&event);
         qApp->notify(f.windowHandle(), &event);  // sendEvent would clear the flag
     },
     1},
};

INSTANTIATE_TEST_SUITE_P(Paths, FormHidePath, ::testing::ValuesIn(kHidePaths),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(Form, AMinimiseIsNoHide) {
    TForm form("MainForm");
    Counted counted(form);
    form.Show();
    QHideEvent minimised;
    QSpontaneKeyEvent::setSpontaneous(&minimised);
    qApp->notify(&form, &minimised);  // sendEvent would clear the flag
    QShowEvent restored;
    QSpontaneKeyEvent::setSpontaneous(&restored);
    qApp->notify(&form, &restored);
    EXPECT_EQ(counted.hides, 0);
    EXPECT_EQ(counted.shows, 1);
}

TEST(Form, ACloseHandlerThatRaisesKeepsTheFormOpen) {
    ScopedRecording recording;
    TForm form("SelectDlg");
    form.OnClose = [] { throw Exception("not now"); };
    form.Show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(recording.presenter.Texts(), QStringList{"not now"});
}

TEST(Form, ShowModalRunsUntilTheResultIsSet) {
    TForm about("FrmAbout");
    Counted counted(about);
    bool modalWhileOpen = false;
    QTimer::singleShot(0, &about, [&] {
        modalWhileOpen = QApplication::activeModalWidget() == &about;
        about.SetModalResult(mrOk);
    });
    EXPECT_EQ(about.ShowModal(), mrOk);
    EXPECT_TRUE(modalWhileOpen);
    EXPECT_FALSE(about.Visible());
    EXPECT_EQ(about.ModalResult(), mrOk);
    EXPECT_EQ(counted.shows, 1);
    EXPECT_EQ(counted.hides, 1);
    EXPECT_EQ(about.windowModality(), Qt::NonModal);  // shown later, it is modeless again
}

TEST(Form, ShowModalEndsWhenTheFormIsClosed) {
    TForm about("FrmAbout");
    QTimer::singleShot(0, &about, [&] { about.close(); });
    EXPECT_EQ(about.ShowModal(), mrCancel);
    EXPECT_FALSE(about.Visible());
}

TEST(Form, ShowModalLetsTimersRun) {
    TForm about("FrmAbout");
    TTimer timer(&about, "Ticker");
    int ticks = 0;
    timer.OnTimer = [&] {
        if (++ticks == 3) about.SetModalResult(mrOk);
    };
    timer.SetInterval(1);
    timer.SetEnabled(true);
    EXPECT_EQ(about.ShowModal(), mrOk);
    EXPECT_EQ(ticks, 3);
}

struct KeyFixture : ::testing::Test {
    void SetUp() override {
        form = std::make_unique<TForm>("SelectDlg");
        edit = new TMaskEdit(form.get(), "Field");
        ok = new TBitBtn(form.get(), "OKButton", "&OK");
        cancel = new TBitBtn(form.get(), "CancelButton", "&Cancel");
        ok->move(0, 40);
        cancel->move(100, 40);
        ok->OnClick = [this] { ++oks; };
        cancel->OnClick = [this] { ++cancels; };
        form->SetDefaultButton(ok);
        form->SetCancelButton(cancel);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        edit->setFocus();
    }
    std::unique_ptr<TForm> form;
    TMaskEdit* edit = nullptr;
    TBitBtn* ok = nullptr;
    TBitBtn* cancel = nullptr;
    int oks = 0, cancels = 0;
};

TEST_F(KeyFixture, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(oks, 2);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 2);
}

TEST_F(KeyFixture, ADisabledDefaultButtonIsNotPressed) {
    ok->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(oks, 0);
}

// Keys go where the window system sends them: to the focused widget of the active window.
void PressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

TEST_F(KeyFixture, AFocusedButtonTakesEnterAndSpaceItself) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{Qt::Key_Return, Qt::NoModifier},
                          {Qt::Key_Enter, Qt::KeypadModifier},
                          {Qt::Key_Space, Qt::NoModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        oks = cancels = 0;
        cancel->setFocus();
        PressOnFocus(c.key, c.modifiers);
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(oks, 0);
        ok->setFocus();
        PressOnFocus(c.key, c.modifiers);
        EXPECT_EQ(oks, 1);  // once, by itself
        EXPECT_EQ(cancels, 1);
    }
}

TEST_F(KeyFixture, EscapeOnAFocusedButtonPressesTheCancelButton) {
    ok->setFocus();
    PressOnFocus(Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 0);
}

TEST_F(KeyFixture, EnterWithAModifierPressesNothing) {
    PressOnFocus(Qt::Key_Return, Qt::ControlModifier);
    PressOnFocus(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(cancels, 0);
}

TEST_F(KeyFixture, ALogPanelKeepsEnterAsANewLine) {
    auto* memo = new TMemo(form.get(), "ScardRespon");
    memo->setGeometry(0, 80, 200, 60);
    memo->show();
    memo->Append("abc");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    PressOnFocus(Qt::Key_Return);
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(memo->Lines(), QStringList({"abc", ""}));
}

// A page with marks of its own inside a form with its own default and cancel buttons.
struct PageKeys : ::testing::Test {
    void SetUp() override {
        form = std::make_unique<TForm>("MainForm");
        form->resize(400, 300);
        outside = new TMaskEdit(form.get(), "CLA");
        formDefault = Button(form.get(), "ConnectBtn", 0);
        formCancel = Button(form.get(), "DisconnectButton", 100);
        page = new QWidget(form.get());
        page->setObjectName("SamSheet");
        page->setGeometry(0, 100, 400, 200);
        first = Button(page, "SAMConnectBtn", 0);
        pageCancel = Button(page, "SAMDisconnectBtn", 100);
        field = new TMaskEdit(page, "SAMCLA");
        field->move(0, 50);
        last = Button(page, "BitBtnSAMSend", 200);
        first->setDefault(true);
        last->setDefault(true);
        pageCancel->SetCancel(true);
        form->SetDefaultButton(formDefault);
        form->SetCancelButton(formCancel);
        QWidget* order[] = {outside, formDefault, formCancel, first, pageCancel, field, last};
        for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    TBitBtn* Button(QWidget* parent, const char* name, int left) {
        auto* button = new TBitBtn(parent, name, name);
        button->setGeometry(left, 0, 90, 30);
        button->OnClick = [this, button] { clicked << button->objectName(); };
        return button;
    }
    std::unique_ptr<TForm> form;
    QWidget* page = nullptr;
    TMaskEdit* outside = nullptr;
    TMaskEdit* field = nullptr;
    TBitBtn *formDefault = nullptr, *formCancel = nullptr;
    TBitBtn *first = nullptr, *pageCancel = nullptr, *last = nullptr;
    QStringList clicked;
};

TEST_F(PageKeys, ThePagesMarksComeBeforeTheFormsAndTheNextInTabOrderFirst) {
    struct Case {
        const char* what;
        std::function<void(PageKeys&)> arrange;
        TMaskEdit* PageKeys::*focus;
        Qt::Key key;
        const char* pressed;  // empty: none
    };
    const Case cases[] = {
        {"page field: the next default", [](PageKeys&) {}, &PageKeys::field, Qt::Key_Return,
         "BitBtnSAMSend"},
        {"the next one hidden: round to the first", [](PageKeys& p) { p.last->hide(); },
         &PageKeys::field, Qt::Key_Return, "SAMConnectBtn"},
        {"the next one disabled: round to the first",
         [](PageKeys& p) { p.last->setEnabled(false); }, &PageKeys::field, Qt::Key_Return,
         "SAMConnectBtn"},
        {"none usable on the page: the form's",
         [](PageKeys& p) {
             p.last->hide();
             p.first->setEnabled(false);
         },
         &PageKeys::field, Qt::Key_Return, "ConnectBtn"},
        {"page field: the page's cancel", [](PageKeys&) {}, &PageKeys::field, Qt::Key_Escape,
         "SAMDisconnectBtn"},
        {"page's cancel hidden: the form's", [](PageKeys& p) { p.pageCancel->hide(); },
         &PageKeys::field, Qt::Key_Escape, "DisconnectButton"},
        {"outside the page: the form's default", [](PageKeys&) {}, &PageKeys::outside,
         Qt::Key_Return, "ConnectBtn"},
        {"outside the page: the form's cancel", [](PageKeys&) {}, &PageKeys::outside,
         Qt::Key_Escape, "DisconnectButton"},
        {"the form's default disabled: nothing",
         [](PageKeys& p) { p.formDefault->setEnabled(false); }, &PageKeys::outside, Qt::Key_Return,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (TBitBtn* b : {formDefault, formCancel, first, pageCancel, last}) {
            b->show();
            b->setEnabled(true);
        }
        c.arrange(*this);
        clicked.clear();
        (this->*c.focus)->setFocus();
        PressOnFocus(c.key);
        EXPECT_EQ(clicked, *c.pressed ? QStringList{c.pressed} : QStringList{});
    }
}

TEST(Form, StayOnTopSetsTheHintWithoutHidingTheForm) {
    TForm form("CardStatusDlg");
    Counted counted(form);
    form.Show();
    form.SetStayOnTop(true);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.Visible());
    form.SetStayOnTop(false);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(counted.shows, 1);
    EXPECT_EQ(counted.hides, 0);
}

TEST(Form, CenterOnScreenUsesTheOuterSizeAndTruncatesTowardZero) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        int extraWidth, extraHeight;    // over the screen size, negative: smaller
        int expectedLeft, expectedTop;  // relative to the screen's origin
    };
    const Case cases[] = {
        {-200, -100, 100, 50},
        {-201, -101, 100, 50},
        {201, 101, -100, -50},  // -201 / 2 is -100, not -101
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraWidth);
        TForm form("FrmAbout");
        const QSize frame = form.frameGeometry().size() - form.size();
        // The outer size is the screen size plus the case's extra.
        form.SetClientSize(screen.width() + c.extraWidth - frame.width(),
                           screen.height() + c.extraHeight - frame.height());
        form.CenterOnScreen();
        EXPECT_EQ(form.frameGeometry().topLeft(),
                  screen.topLeft() + QPoint(c.expectedLeft, c.expectedTop));
    }
}

// Under the offscreen platform, as under a window manager, a window has its frame from the
// moment it is shown; before that its frame is its client area.
QSize FrameMargins(const QWidget& w) {
    return w.frameGeometry().size() - w.size();
}

QPoint Centred(QSize outer) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return screen.topLeft() + QPoint(CentredOrigin(screen.width(), outer.width()),
                                     CentredOrigin(screen.height(), outer.height()));
}

TEST(Form, TheOuterSizeIsFittedToTheFrameOnceItIsKnown) {
    TForm form("MainForm");
    form.SetOuterSize(401, 301);
    EXPECT_EQ(form.size(), QSize(401, 301));  // no frame yet
    form.CenterOnScreen();
    form.Show();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !FrameMargins(form).isNull() && form.frameGeometry().size() == QSize(401, 301);
    }));
    const QSize margins = FrameMargins(form);
    ASSERT_FALSE(margins.isNull()) << "the window was shown with a frame";
    EXPECT_EQ(form.size(), QSize(401, 301) - margins);
    EXPECT_EQ(form.frameGeometry().size(), QSize(401, 301));
    EXPECT_EQ(form.frameGeometry().topLeft(), Centred(QSize(401, 301)));
}

TEST(Form, AClientSizedFormIsCentredWithItsFrameOnceItIsKnown) {
    TForm form("SelectDlg");
    form.SetClientSize(367, 287);
    form.CenterOnScreen();
    EXPECT_EQ(form.frameGeometry().topLeft(), Centred(QSize(367, 287)));
    form.Show();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !FrameMargins(form).isNull() &&
               form.frameGeometry().topLeft() == Centred(QSize(367, 287) + FrameMargins(form));
    })) << form.frameGeometry().x()
        << "," << form.frameGeometry().y();
    EXPECT_EQ(form.size(), QSize(367, 287));  // a client size stays one

    // Once only: moved and resized later, it stays where it was put.
    const QPoint moved = form.frameGeometry().topLeft() + QPoint(30, 20);
    form.move(moved);
    form.SetClientSize(367, 351);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.height() == 351; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.frameGeometry().topLeft(), moved);
}

TEST(Form, AFormMovedBeforeItsFrameIsKnownStaysWhereItWasPut) {
    TForm form("CardStatusDlg");
    form.SetClientSize(321, 128);
    form.CenterOnScreen();
    form.move(5, 7);
    form.Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FrameMargins(form).isNull(); }));
    QCoreApplication::processEvents();  // the queued fitting runs
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(5, 7));
    EXPECT_EQ(form.size(), QSize(321, 128));
}

}  // namespace
