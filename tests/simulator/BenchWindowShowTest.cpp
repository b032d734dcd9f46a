// The "Virtual Bench" window shown beside the program's main window, once, unless
// CARDBENCH_BENCH_WINDOW is "0".
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "BenchWindow.h"
#include "ShowBenchWindow.h"

namespace {

// A screen as wide as a bench machine's, instead of the offscreen platform's 800 x 600.
void UseWideScreen() {
    static QTemporaryDir dir;
    const QString path = dir.filePath("screen.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1600, "height": 900,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
}

bool showableWithoutApplication = true;

// One application object for the run, on the wide screen.
class ApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "bench_window_show_test";
        static char* argv[] = {name, nullptr};
        showableWithoutApplication = sim::ShowBenchWindowLater();
        UseWideScreen();
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

  private:
    std::unique_ptr<QApplication> application_;
};

const ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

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
    QTRY_VERIFY(sim::ShownBenchWindow() != nullptr);
    sim::BenchWindow* window = sim::ShownBenchWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Virtual Bench");
    EXPECT_GT(window->frameGeometry().left(), main.frameGeometry().right());
    EXPECT_EQ(window->frameGeometry().top(), main.frameGeometry().top());
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(main.geometry().topLeft(), QPoint(40, 30));  // there was room: it stays

    cardwire_bench_started();  // again: the same window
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

}  // namespace
