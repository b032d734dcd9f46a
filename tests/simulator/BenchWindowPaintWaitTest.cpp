// A program's window that never paints holds the "Virtual Bench" window back only for a while.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "BenchWindow.h"
#include "ShowBenchWindow.h"
#include "ApplicationEnvironment.h"
#include "WideScreen.h"

namespace {

const ::testing::Environment* const applicationEnvironment =
    testsupport::AddApplicationEnvironment<QApplication>(UseWideScreen);

TEST(BenchWindowPaintWait, AWindowThatNeverPaintsDoesNotKeepItAway) {
    QWidget main;
    main.setObjectName("MainForm");
    main.setGeometry(40, 30, 500, 400);
    main.setUpdatesEnabled(false);  // shown, but never painted
    main.show();
    qunsetenv("CARDBENCH_BENCH_WINDOW");  // the test runner switches it off
    ASSERT_TRUE(sim::ShowBenchWindowLater());
    ASSERT_TRUE(QTest::qWaitFor([] { return sim::ShownBenchWindow() != nullptr; }));
    EXPECT_TRUE(sim::ShownBenchWindow()->isVisible());
    delete sim::ShownBenchWindow();
}

}  // namespace
