#include "ShowBenchWindow.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <atomic>

#include "BenchDemo.h"
#include "BenchWindow.h"

namespace sim {
namespace {

constexpr int kGap = 8;
constexpr int kPlaceRetryMs = 100;
constexpr int kPlaceTries = 50;  // the program's main window may be shown a little later

std::atomic<bool> scheduled{false};
QPointer<BenchWindow> shown;

// The program's main window: the largest visible top-level window (at start a dialog may be
// the active one).
QWidget* MainWindowBeside(const QWidget* self) {
    QWidget* best = nullptr;
    auto area = [](const QWidget* w) { return w->width() * w->height(); };
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || !w->isWindow() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip)
            continue;
        if (!best || area(w) > area(best)) best = w;
    }
    return best;
}

void PlaceBeside(BenchWindow* window, int triesLeft) {
    if (!PlaceBenchWindow(window) && triesLeft > 0)
        QTimer::singleShot(kPlaceRetryMs, window,
                           [window, triesLeft] { PlaceBeside(window, triesLeft - 1); });
}

void Show() {
    auto* window = new BenchWindow;
    shown = window;
    window->show();
    PlaceBeside(window, kPlaceTries);
    if (qgetenv("CARDBENCH_BENCH_DEMO") == "1") StartBenchDemo(window);
}

}  // namespace

bool PlaceBenchWindow(QWidget* window) {
    QWidget* anchor = MainWindowBeside(window);
    if (!anchor) return false;
    const int width = window->frameGeometry().width();
    QRect frame = anchor->frameGeometry();
    if (const QScreen* screen = anchor->screen()) {
        // The two are used side by side: a main window centred on the screen moves left to
        // make room, as far as the screen allows.
        const QRect room = screen->availableGeometry();
        const int overflow = frame.right() + 1 + kGap + width - (room.right() + 1);
        const int shift = std::min(overflow, frame.left() - room.left());
        if (shift > 0) {
            anchor->move(anchor->pos() - QPoint(shift, 0));
            frame.translate(-shift, 0);
        }
    }
    window->move(frame.right() + 1 + kGap, frame.top());
    return true;
}

bool ShowBenchWindowLater() {
    if (scheduled.load()) return true;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || qgetenv("CARDBENCH_BENCH_WINDOW") == "0") return false;
    if (scheduled.exchange(true)) return true;
    // Queued, so it runs on the GUI thread once the program's loop (or a test's) turns.
    QMetaObject::invokeMethod(app, &Show, Qt::QueuedConnection);
    return true;
}

BenchWindow* ShownBenchWindow() {
    return shown.data();
}

}  // namespace sim

extern "C" void cardwire_bench_started(void) {
    sim::ShowBenchWindowLater();
}
