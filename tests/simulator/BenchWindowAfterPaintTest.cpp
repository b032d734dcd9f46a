// The "Virtual Bench" window is built after the program's windows on the screen have painted,
// so that their first paint does not wait for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "ShowBenchWindow.h"
#include "ApplicationEnvironment.h"
#include "WideScreen.h"

namespace {

const ::testing::Environment* const applicationEnvironment =
    testsupport::AddApplicationEnvironment<QApplication>(UseWideScreen);

// The first paint of each window and the bench window's show, in the order they come.
class FirstEvents : public QObject {
  public:
    FirstEvents() { qApp->installEventFilter(this); }
    ~FirstEvents() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        const std::string name = window->objectName().toStdString();
        if (event->type() == QEvent::Paint) Note(name + " painted");
        if (event->type() == QEvent::Show && watched == window && name == "BenchWindow")
            Note("BenchWindow shown");
        return false;
    }
    std::vector<std::string> seen;

  private:
    void Note(const std::string& what) {
        for (const std::string& s : seen)
            if (s == what) return;
        seen.push_back(what);
    }
};

TEST(BenchWindowAfterPaint, BuiltOnceTheProgramsWindowsHavePainted) {
    QWidget main;
    main.setObjectName("MainForm");
    main.setGeometry(40, 30, 500, 400);
    QWidget dialog;
    dialog.setObjectName("SelectDlg");
    dialog.setGeometry(200, 100, 200, 150);
    FirstEvents events;
    main.show();
    dialog.show();
    // As the program's start-up asks for it: its windows shown, not yet painted.
    ASSERT_TRUE(events.seen.empty());
    qunsetenv("CARDBENCH_BENCH_WINDOW");  // the test runner switches it off
    ASSERT_TRUE(sim::ShowBenchWindowLater());
    ASSERT_TRUE(QTest::qWaitFor([] { return sim::ShownBenchWindow() != nullptr; }));
    ASSERT_GE(events.seen.size(), 3u);
    EXPECT_EQ(events.seen[2], "BenchWindow shown");
    for (const char* painted : {"MainForm painted", "SelectDlg painted"})
        EXPECT_TRUE(events.seen[0] == painted || events.seen[1] == painted) << painted;
    delete sim::ShownBenchWindow();
}

}  // namespace
