// The program's start-up on a bench machine's screen, with the "Virtual Bench" window switched
// on: it comes up beside the main window and the Select Reader dialog and covers neither.
#include <QTest>
#include <cstdlib>

#include "Bench.h"
#include "ConsoleHarness.h"
#include "WideScreen.h"

namespace {

// Before the application object, which the harness makes as the tests begin.
const bool wideScreen = [] {
    UseWideScreen();
    return true;
}();

QWidget* BenchWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "BenchWindow" && top->isVisible()) return top;
    return nullptr;
}

using BenchWindowStart = WindowsTest;

TEST_F(BenchWindowStart, TheBenchWindowCoversNeitherTheMainWindowNorSelectReader) {
    qunsetenv("CARDBENCH_BENCH_WINDOW");
    sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
    Start();
    ASSERT_TRUE(MainForm->isVisible());
    ASSERT_TRUE(SelectDlg->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([] { return BenchWindow() != nullptr; }));
    QWidget* bench = BenchWindow();

    const QRect screen(0, 0, kWideScreenWidth, kWideScreenHeight);
    const QRect benchFrame = bench->frameGeometry();
    const QRect mainFrame = MainForm->frameGeometry();
    const QRect selectFrame = SelectDlg->frameGeometry();
    EXPECT_FALSE(benchFrame.intersects(mainFrame));
    EXPECT_FALSE(benchFrame.intersects(selectFrame));
    for (const QRect& frame : {benchFrame, mainFrame, selectFrame})
        EXPECT_TRUE(screen.contains(frame));
    // The console moved as one: the dialog still stands centred over the main window, but for
    // the main window taking its outer size once its frame was known (its left edge stays where
    // the move put it, so its centre shifts by half the frame's margins).
    const int frameFit = (mainFrame.width() - MainForm->width()) / 2;
    EXPECT_LE(std::abs(selectFrame.center().x() - mainFrame.center().x()), 1 + frameFit);
    delete bench;
}

}  // namespace
