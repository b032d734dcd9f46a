// The "Virtual Bench" window shown beside the program's main window, once, unless
// CARDBENCH_BENCH_WINDOW is "0".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "BenchWindow.h"
#include "ShowBenchWindow.h"

namespace {

TEST(ShowBenchWindow, BesideTheMainWindowOnceAndNotWhenSwitchedOff)
{
    static int argc = 1;
    static char name[] = "bench_window_show_test";
    static char* argv[] = {name, nullptr};

    EXPECT_FALSE(sim::ShowBenchWindowLater());  // no application yet
    QApplication application(argc, argv);

    QWidget main;
    main.setObjectName("MainForm");
    main.setGeometry(10, 30, 150, 120);  // room beside it on the small offscreen screen
    main.show();
    QWidget dialog;  // a smaller window, active at start, is not the one to stand beside
    dialog.setGeometry(600, 30, 100, 80);
    dialog.show();
    dialog.activateWindow();

    qputenv("CARDBENCH_BENCH_WINDOW", "0");
    EXPECT_FALSE(sim::ShowBenchWindowLater());
    QCoreApplication::processEvents();
    EXPECT_EQ(sim::ShownBenchWindow(), nullptr);

    qunsetenv("CARDBENCH_BENCH_WINDOW");
    EXPECT_TRUE(sim::ShowBenchWindowLater());
    EXPECT_EQ(sim::ShownBenchWindow(), nullptr);  // deferred to the loop
    QTRY_VERIFY(sim::ShownBenchWindow() != nullptr);
    sim::BenchWindow* window = sim::ShownBenchWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Virtual Bench");
    EXPECT_GT(window->frameGeometry().left(), main.frameGeometry().right());
    EXPECT_EQ(window->frameGeometry().top(), main.frameGeometry().top());
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));

    cardwire_bench_started();  // again: the same window
    QCoreApplication::processEvents();
    EXPECT_EQ(sim::ShownBenchWindow(), window);
    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        shown += top->objectName() == "BenchWindow" ? 1 : 0;
    EXPECT_EQ(shown, 1);
    delete window;
}

}  // namespace
