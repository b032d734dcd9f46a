// Loaded into a program with LD_PRELOAD, to see it from inside without changing it.
// CARDBENCH_PROBE=painted (start-up, with benchmarks/startup_timer): once the window named
// "MainForm" has painted, the moment the event loop has painted everything the program had to
// paint (the "Virtual Bench" window aside, see PaintedProbe) is written to the pipe
// CARDBENCH_PROBE_FD, and the process ends.
// CARDBENCH_PROBE=track (idle CPU): the Select Reader dialog's OK is clicked once it is shown,
// so that the program tracks the card.
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Painting is over when a pass of the event loop that followed paints is followed by this
// long a time without any paint (a caret's first blink comes later).
constexpr int kQuietMs = 150;

class PaintedProbe : public QObject {
  public:
    explicit PaintedProbe(int fd) : fd_(fd) {
        quiet_.setSingleShot(true);
        quiet_.setInterval(kQuietMs);
        connect(&quiet_, &QTimer::timeout, this, [this] { Report(); });
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Pass(); });
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { Pass(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Paint && type != QEvent::Show) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const bool bench = widget->window()->objectName() == QLatin1String("BenchWindow");
        // The "Virtual Bench" window stands for the hardware, not for the program: its own
        // paints are no part of the program's start-up; and once it comes after the main
        // window has painted, what follows (its placement moving the program's windows, its
        // activation) is its doing, not what the program's start-up waited for.
        if (type == QEvent::Show) {
            if (bench && widget->isWindow() && mainPainted_) benchAfterMain_ = true;
            return false;
        }
        if (bench || benchAfterMain_) return false;
        if (widget->isWindow() && widget->objectName() == QLatin1String("MainForm"))
            mainPainted_ = true;
        paintedSincePass_ = true;
        return false;
    }

  private:
    // A pass begins: whatever painted in the one before is done.
    void Pass() {
        if (!paintedSincePass_) return;
        paintedSincePass_ = false;
        paintsDoneAt_ = Now();
        if (mainPainted_) quiet_.start();
    }
    void Report() {
        if (paintedSincePass_) {
            quiet_.start();
            return;
        }
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%lld\n", paintsDoneAt_);
        if (write(fd_, text, n) != n) _exit(1);
        _exit(0);
    }

    int fd_;
    QTimer quiet_;
    bool mainPainted_ = false;
    bool benchAfterMain_ = false;
    bool paintedSincePass_ = false;
    long long paintsDoneAt_ = 0;
};

class TrackProbe : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !widget->isWindow() || clicked_ || event->type() != QEvent::Show ||
            widget->objectName() != QLatin1String("SelectDlg"))
            return false;
        clicked_ = true;
        QTimer::singleShot(0, widget, [widget] {
            if (auto* ok = widget->findChild<QAbstractButton*>("OKButton")) ok->click();
        });
        // The log after the first ticks, so that the run shows the card was connected.
        QTimer::singleShot(2000, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* log = window->findChild<QPlainTextEdit*>("ScardRespon"))
                    std::fprintf(stderr, "probe: log: %s\n",
                                 qPrintable(log->toPlainText().replace('\n', " | ")));
        });
        return false;
    }

  private:
    bool clicked_ = false;
};

void Install() {
    const char* mode = std::getenv("CARDBENCH_PROBE");
    if (mode == nullptr) return;
    QObject* probe = nullptr;
    if (std::strcmp(mode, "painted") == 0) {
        const char* fd = std::getenv("CARDBENCH_PROBE_FD");
        probe = new PaintedProbe(fd != nullptr ? std::atoi(fd) : 1);
    } else if (std::strcmp(mode, "track") == 0) {
        probe = new TrackProbe;
    } else {
        return;
    }
    QCoreApplication::instance()->installEventFilter(probe);
}

// Runs when the application object is constructed.
const bool installed = [] {
    qAddPreRoutine(Install);
    return true;
}();

}  // namespace
