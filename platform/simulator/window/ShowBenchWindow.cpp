#include "ShowBenchWindow.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <vector>

#include "BenchDemo.h"
#include "BenchWindow.h"

namespace sim {
namespace {

constexpr int kGap = 8;
constexpr int kPlaceRetryMs = 100;
constexpr int kPlaceTries = 50;  // the program's main window may be shown a little later
constexpr int kPaintWaitMs = 1000;

std::atomic<bool> scheduled{false};
QPointer<BenchWindow> shown;

// The program's windows: every visible top-level window but this one (at start the main
// window and the Select Reader dialog, later maybe Card Tracking or the data dialog).
std::vector<QWidget*> ConsoleWindows(const QWidget* self) {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || !w->isWindow() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip)
            continue;
        windows.push_back(w);
    }
    return windows;
}

// The screen the program is on: that of its largest window, the main window.
const QScreen* ConsoleScreen(const std::vector<QWidget*>& console) {
    auto area = [](const QWidget* w) { return w->width() * w->height(); };
    const QWidget* main =
        *std::max_element(console.begin(), console.end(),
                          [&](const QWidget* a, const QWidget* b) { return area(a) < area(b); });
    return main->screen();
}

void PlaceBeside(BenchWindow* window, int triesLeft) {
    if (!PlaceBenchWindow(window) && triesLeft > 0)
        QTimer::singleShot(kPlaceRetryMs, window,
                           [window, triesLeft] { PlaceBeside(window, triesLeft - 1); });
}

void Build() {
    auto* window = new BenchWindow;
    shown = window;
    window->show();
    PlaceBeside(window, kPlaceTries);
    if (qgetenv("CARDBENCH_BENCH_DEMO") == "1") StartBenchDemo(window);
}

// Holds the bench window back until the program's windows on the screen have painted, and
// builds it after the pass that painted the last of them: the program's first paint does not
// wait for the bench window's building and painting. A window that never paints holds it
// back no longer than kPaintWaitMs.
class AfterProgramPainted : public QObject {
  public:
    // The application's: it goes with it if the program ends first.
    explicit AfterProgramPainted(std::vector<QPointer<QWidget>> windows)
        : QObject(qApp), waiting_(std::move(windows)) {
        qApp->installEventFilter(this);
        QTimer::singleShot(kPaintWaitMs, this, [this] { Done(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        std::erase_if(waiting_, [window](const QPointer<QWidget>& w) {
            return w == window || w.isNull() || !w->isVisible();
        });
        if (waiting_.empty()) Done();
        return false;
    }

  private:
    void Done() {
        if (done_) return;
        done_ = true;
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(qApp, &Build, Qt::QueuedConnection);
        deleteLater();
    }

    std::vector<QPointer<QWidget>> waiting_;
    bool done_ = false;
};

void Show() {
    // A window already exposed has been painted: the window system's expose is painted at once.
    std::vector<QPointer<QWidget>> unpainted;
    for (QWidget* w : ConsoleWindows(nullptr))
        if (w->windowHandle() == nullptr || !w->windowHandle()->isExposed())
            unpainted.emplace_back(w);
    if (unpainted.empty())
        Build();
    else
        new AfterProgramPainted(std::move(unpainted));
}

}  // namespace

bool PlaceBenchWindow(QWidget* window) {
    const std::vector<QWidget*> console = ConsoleWindows(window);
    if (console.empty()) return false;
    QRect frames;  // all of the console, which the bench must not cover
    for (const QWidget* w : console) frames |= w->frameGeometry();
    const QRect own = window->frameGeometry();
    const QScreen* screen = ConsoleScreen(console);
    if (!screen) {
        window->move(frames.right() + 1 + kGap, frames.top());
        return true;
    }
    const QRect room = screen->availableGeometry();
    int width = own.width();
    int left = 0;
    if (frames.right() + kGap + width <= room.right()) {
        left = frames.right() + 1 + kGap;
    } else if (frames.left() - kGap - width >= room.left()) {
        left = frames.left() - kGap - width;
    } else {
        // The two are used side by side: the console moves left to make room, all its windows
        // together, as far as the screen allows; the bench narrows (down to its minimum) only
        // when that is not enough. Where even that does not fit, the console stays whole in
        // view and the bench runs past the right edge of the screen, its lists and Insert
        // buttons on it.
        const int frameWidth = own.width() - window->width();
        const int narrowest =
            std::max(window->minimumSizeHint().width(), window->minimumWidth()) + frameWidth;
        const int spare = room.width() - frames.width() - kGap;
        width = std::clamp(spare, std::min(narrowest, width), width);
        const int overflow = frames.right() + 1 + kGap + width - (room.right() + 1);
        const int shift = std::min(overflow, frames.left() - room.left());
        if (shift > 0) {
            for (QWidget* w : console) w->move(w->pos() - QPoint(shift, 0));
            frames.translate(-shift, 0);
        }
        if (width != own.width()) window->resize(width - frameWidth, window->height());
        left = frames.right() + 1 + kGap;
    }
    // Level with the console's top, but not below the bottom of the screen.
    const int top = std::max(room.top(), std::min(frames.top(), room.bottom() + 1 - own.height()));
    window->move(left, top);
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

extern "C" int cardbench_show_bench_window(void) {
    return sim::ShowBenchWindowLater() ? 1 : 0;
}
