// Errors raised in event handlers are shown and the program goes on; message boxes and
// their nested loop, in which timers keep firing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "RecordingPresenter.h"
#include "ToolkitApplication.h"
#include "vcl.h"

namespace {

// One event source: `wire` makes it run `handler`, `fire` raises the event as the user would.
struct Source {
    const char* name;
    std::function<void(TForm& form, TNotifyEvent handler)> wire;
    std::function<void(TForm& form)> fire;
};

class HandlerError : public ::testing::TestWithParam<Source> {};

TEST_P(HandlerError, IsShownWithItsTextAndTheProgramGoesOn) {
    ScopedRecording recording;
    TForm form("MainForm");
    form.resize(300, 200);
    int runs = 0;
    GetParam().wire(form, [&runs] {
        if (++runs == 1) throw Exception("Card Connect Fail");
    });
    form.Show();
    GetParam().fire(form);
    ASSERT_EQ(recording.presenter.boxes.size(), 1u);
    EXPECT_EQ(recording.presenter.boxes[0].text, QStringLiteral("Card Connect Fail"));
    EXPECT_EQ(recording.presenter.boxes[0].caption, QString());
    GetParam().fire(form);  // the next event is handled as usual
    EXPECT_GE(runs, 2);
    EXPECT_EQ(recording.presenter.boxes.size(), 1u);
}

template <class T>
T* Child(TForm& form, const char* name) {
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

const Source kSources[] = {
    {"ButtonClick",
     [](TForm& f, TNotifyEvent h) { (new TBitBtn(&f, "ConnectBtn", "&Connect"))->OnClick = h; },
     [](TForm& f) { QTest::mouseClick(Child<TBitBtn>(f, "ConnectBtn"), Qt::LeftButton); }},
    {"LabelClick",
     [](TForm& f, TNotifyEvent h) { (new TLabel(&f, "LblReaderName", "Reader"))->OnClick = h; },
     [](TForm& f) { QTest::mouseClick(Child<TLabel>(f, "LblReaderName"), Qt::LeftButton); }},
    {"EditChange", [](TForm& f, TNotifyEvent h) { (new TMaskEdit(&f, "CLA"))->OnChange = h; },
     [](TForm& f) {
         auto* edit = Child<TMaskEdit>(f, "CLA");
         edit->SetText(edit->Text() + "0");
     }},
    {"EditExit", [](TForm& f, TNotifyEvent h) { (new TMaskEdit(&f, "CLA"))->OnExit = h; },
     [](TForm& f) {
         QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
         QApplication::sendEvent(Child<TMaskEdit>(f, "CLA"), &out);
     }},
    {"EditKeyDown",
     [](TForm& f, TNotifyEvent h) {
         (new TMaskEdit(&f, "INS"))->OnKeyDown = [h](uint16_t&) { h(); };
     },
     [](TForm& f) { QTest::keyClick(Child<TMaskEdit>(f, "INS"), Qt::Key_Backspace); }},
    {"FormShow", [](TForm& f, TNotifyEvent h) { f.OnShow = h; },
     [](TForm& f) {
         f.Hide();
         f.Show();
     }},
    {"FormHide", [](TForm& f, TNotifyEvent h) { f.OnHide = h; },
     [](TForm& f) {
         f.Hide();
         f.Show();
     }},
    {"FormClose", [](TForm& f, TNotifyEvent h) { f.OnClose = h; },
     [](TForm& f) {
         f.close();
         f.Show();
     }},
    {"PageChange",
     [](TForm& f, TNotifyEvent h) {
         auto* pages = new TPageControl(&f, "PageCtrl");
         pages->AddPage(new TTabSheet("SCardSheet", "CPU card"));
         pages->AddPage(new TTabSheet("SamSheet", "SAM"));
         pages->resize(300, 150);
         pages->OnChange = h;
     },
     [](TForm& f) {
         auto* tabs = Child<TPageControl>(f, "PageCtrl")->findChild<QTabBar*>();
         const int other = tabs->currentIndex() == 0 ? 1 : 0;
         QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(other).center());
     }},
    {"MenuClick",
     [](TForm& f, TNotifyEvent h) {
         auto* bar = new TMainMenu(&f, "Menu");
         auto* item = new TMenuItem(bar->AddMenu("Options", "&Options"), "AutoConnect", "Auto");
         item->OnClick = h;
         // The item lives as long as its action.
         QObject::connect(item->Action(), &QObject::destroyed, [item] { delete item; });
     },
     [](TForm& f) { Child<QAction>(f, "AutoConnect")->trigger(); }},
    {"Timer",
     [](TForm& f, TNotifyEvent h) {
         auto* timer = new TTimer(&f, "ConnectTimer");
         timer->OnTimer = h;
         QObject::connect(timer->Timer(), &QObject::destroyed, [timer] { delete timer; });
     },
     [](TForm& f) {
         // The timer's own signal, as its expiry emits it.
         QMetaObject::invokeMethod(Child<QTimer>(f, "ConnectTimer"), "timeout",
                                   Qt::DirectConnection);
     }},
};

INSTANTIATE_TEST_SUITE_P(Events, HandlerError, ::testing::ValuesIn(kSources),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(HandlerErrors, StandardExceptionsShowTheirText) {
    ScopedRecording recording;
    TForm form("MainForm");
    TBitBtn button(&form, "SCardSend", "&Send");
    button.OnClick = [] { throw std::runtime_error("bad length"); };
    button.click();
    EXPECT_EQ(recording.presenter.Texts(), QStringList{"bad length"});
}

// An object whose own event handling raises, outside any handler of the layer.
class Raising : public QObject {
  public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw Exception("raised in delivery");
        return QObject::event(e);
    }
};

TEST(HandlerErrors, AnErrorLeavingAnEventsDeliveryIsShownByTheApplication) {
    ScopedRecording recording;
    Raising target;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QApplication::sendEvent(&target, &event));
    EXPECT_EQ(recording.presenter.Texts(), QStringList{"raised in delivery"});
}

TEST(MessageBoxes, GoThroughThePresenterWhichRunsCodeWhileOpen) {
    ScopedRecording recording;
    ASSERT_NE(Application, nullptr);
    bool ranWhileOpen = false;
    recording.presenter.WhileOpen = [&](const QString& text) {
        ranWhileOpen = text == "Transmit Fail";
    };
    recording.presenter.answer = IDCANCEL;
    EXPECT_EQ(Application->MessageBox("Transmit Fail", "", MB_OK), IDCANCEL);
    EXPECT_TRUE(ranWhileOpen);
    ASSERT_EQ(recording.presenter.boxes.size(), 1u);
    EXPECT_EQ(recording.presenter.boxes[0].caption, QString());
}

// Closes the box open at the moment it runs with the given button, and records what the box
// showed.
struct BoxCloser {
    QString text, caption;
    bool found = false;
    void CloseWith(QMessageBox::StandardButton which) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        found = true;
        text = box->text();
        caption = box->windowTitle();
        if (QAbstractButton* button = box->button(which))
            button->click();
        else
            box->close();
    }
};

TEST(MessageBoxes, TimersFireWhileShowMessageIsOpen) {
    MessagePresenter* previous = SetMessagePresenter(nullptr);  // the real QMessageBox
    TForm form("MainForm");
    TTimer tracking(&form, "ConnectTimer");
    BoxCloser closer;
    int ticks = 0;
    tracking.OnTimer = [&] {
        if (++ticks == 3) QTimer::singleShot(0, [&] { closer.CloseWith(QMessageBox::Ok); });
    };
    tracking.SetInterval(1);
    tracking.SetEnabled(true);
    // If the box never opened its own loop, nothing would close it; this ends the test then.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    watchdog.start(20000);
    ShowMessage("Reader Type : QV480");
    SetMessagePresenter(previous);
    EXPECT_TRUE(closer.found);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(closer.text, QStringLiteral("Reader Type : QV480"));
}

TEST(MessageBoxes, TheRealBoxAnswersByItsButtonAndKeepsAnEmptyCaption) {
    MessagePresenter* previous = SetMessagePresenter(nullptr);
    struct Case {
        int flags;
        QMessageBox::StandardButton press;
        int expected;
    };
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        BoxCloser closer;
        QTimer::singleShot(0, [&] { closer.CloseWith(c.press); });
        EXPECT_EQ(Application->MessageBox("<b>Lc</b> error", "", c.flags), c.expected);
        EXPECT_TRUE(closer.found);
        EXPECT_EQ(closer.text, QStringLiteral("<b>Lc</b> error"));
        EXPECT_EQ(closer.caption, QString());
    }
    SetMessagePresenter(previous);
}

}  // namespace
