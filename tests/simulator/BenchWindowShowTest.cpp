// The "Virtual Bench" window shown beside the program's main window, once, unless
// CARDBENCH_BENCH_WINDOW is "0".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "ApplicationEnvironment.h"
#include "BenchWindow.h"
#include "ShowBenchWindow.h"
#include "WideScreen.h"

namespace {

bool showableWithoutApplication = true;

// One application object for the run, on the wide screen; before it, the window is asked for
// with no application object.
const ::testing::Environment* const applicationEnvironment =
    testsupport::AddApplicationEnvironment<QApplication>([] {
        showableWithoutApplication = sim::ShowBenchWindowLater();
        UseWideScreen();
    });

TEST(ShowBenchWindow, BesideTheMainWindowOnceAndNotWhenSwitchedOff) {
    EXPECT_FALSE(showableWithoutApplication);

    QWidget main;
    main.setObjectName("MainForm");
    main.setGeometry(40, 30, 500, 400);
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
    ASSERT_TRUE(QTest::qWaitFor([] { return sim::ShownBenchWindow() != nullptr; }));
    sim::BenchWindow* window = sim::ShownBenchWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Virtual Bench");
    EXPECT_GT(window->frameGeometry().left(), main.frameGeometry().right());
    EXPECT_EQ(window->frameGeometry().top(), main.frameGeometry().top());
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(main.geometry().topLeft(), QPoint(40, 30));  // there was room: it stays

    cardbench_show_bench_window();  // again: the same window
    QCoreApplication::processEvents();
    EXPECT_EQ(sim::ShownBenchWindow(), window);
    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        shown += top->objectName() == "BenchWindow" ? 1 : 0;
    EXPECT_EQ(shown, 1);
    delete window;
}

// A main window centred on the screen moves left so that both fit.
TEST(ShowBenchWindow, MakesRoomBesideACentredMainWindow) {
    QWidget main;
    main.setGeometry(550, 30, 500, 400);
    main.show();
    // The first test used up the one showing; the placing rule is the same for a second window.
    sim::BenchWindow window;
    window.show();
    ASSERT_GT(550 + 500 + window.frameGeometry().width(), 1600) << "fits without moving";
    sim::PlaceBenchWindow(&window);
    EXPECT_LT(main.frameGeometry().left(), 550);
    EXPECT_GE(main.frameGeometry().left(), 0);
    EXPECT_GT(window.frameGeometry().left(), main.frameGeometry().right());
    EXPECT_LE(window.frameGeometry().right(), 1599);
}

// The console's windows as the program may show them (the main window first): the bench window
// placed beside them covers none of them, whatever room the screen leaves.
TEST(ShowBenchWindow, CoversNoneOfTheProgramsWindows) {
    const QRect screen(0, 0, kWideScreenWidth, kWideScreenHeight);
    const struct {
        const char* name;
        std::vector<QRect> console;  // their geometry, inside the frame
        bool consoleMoves;
        bool narrows;  // below the bench window's own width
        bool wholeOnScreen;
    } cases[] = {
        {"start-up: main window and Select Reader centred",
         {QRect(396, 190, 808, 520), QRect(616, 306, 367, 287)},
         true,
         true,
         true},
        {"room on the right", {QRect(10, 100, 500, 400)}, false, false, true},
        {"room on the left only", {QRect(1000, 100, 590, 400)}, false, false, true},
        {"a third window beside the main window",
         {QRect(300, 100, 700, 500), QRect(1000, 300, 150, 100)},
         true,
         true,
         true},
        {"no room for both: the program stays whole in view",
         {QRect(150, 100, 1300, 520), QRect(616, 306, 367, 287)},
         true,
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<QWidget>> console;
        std::vector<QRect> before;  // the windows' frames
        for (const QRect& geometry : c.console) {
            console.push_back(std::make_unique<QWidget>());
            console.back()->setGeometry(geometry);
            console.back()->show();
            before.push_back(console.back()->frameGeometry());
        }
        sim::BenchWindow window;
        window.show();
        const int ownWidth = window.frameGeometry().width();
        ASSERT_TRUE(sim::PlaceBenchWindow(&window));

        const QRect bench = window.frameGeometry();
        const int shift = console[0]->frameGeometry().left() - before[0].left();
        EXPECT_EQ(shift != 0, c.consoleMoves);
        QRect frames;
        for (size_t i = 0; i < console.size(); ++i) {
            const QRect frame = console[i]->frameGeometry();
            EXPECT_FALSE(frame.intersects(bench)) << i;
            EXPECT_EQ(frame, before[i].translated(shift, 0)) << i;  // all moved together
            EXPECT_TRUE(screen.contains(frame)) << i;
            frames |= frame;
        }
        EXPECT_EQ(bench.width() < ownWidth, c.narrows);
        EXPECT_GE(bench.width(), window.minimumSizeHint().width());
        EXPECT_EQ(screen.contains(bench), c.wholeOnScreen);
        EXPECT_TRUE(screen.contains(bench.topLeft()));
        EXPECT_EQ(bench.top(), frames.top());
    }
}

}  // namespace
