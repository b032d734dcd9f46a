// The card library on the bench backend brings up the "Virtual Bench" window beside the program
// at its first context, unless CARDBENCH_BENCH_WINDOW is "0".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <fstream>
#include <string>

#include "cardwire.h"
#include "WideScreen.h"

namespace {

QWidget* BenchWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "BenchWindow") return top;
    return nullptr;
}

// Whether the window's library is mapped into this process.
bool WindowLibraryLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libcardbench-benchwindow") != std::string::npos) return true;
    return false;
}

void EstablishAndRelease() {
    CWCONTEXT context = 0;
    ASSERT_EQ(CwEstablishContext(0, nullptr, nullptr, &context), 0u);
    EXPECT_EQ(CwReleaseContext(context), 0u);
}

TEST(BenchWindowHook, TheBenchBackendShowsTheWindowUnlessSwitchedOff) {
    qunsetenv("CARDWIRE_BACKEND");
    qputenv("CARDBENCH_BENCH_WINDOW", "0");
    EstablishAndRelease();  // no application: nothing to show in

    static int argc = 1;
    static char name[] = "bench_window_hook_test";
    static char* argv[] = {name, nullptr};
    UseWideScreen();
    QApplication application(argc, argv);
    QWidget console;
    console.setGeometry(0, 0, 120, 100);
    console.show();

    EstablishAndRelease();
    QCoreApplication::processEvents();
    EXPECT_EQ(BenchWindow(), nullptr);
    EXPECT_FALSE(WindowLibraryLoaded());  // switched off: not even loaded

    qunsetenv("CARDBENCH_BENCH_WINDOW");
    EstablishAndRelease();
    ASSERT_TRUE(QTest::qWaitFor([] { return BenchWindow() != nullptr; }));
    EXPECT_TRUE(WindowLibraryLoaded());
    QWidget* window = BenchWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Virtual Bench");
    EXPECT_GT(window->frameGeometry().left(), console.frameGeometry().right());
    delete window;
}

}  // namespace
