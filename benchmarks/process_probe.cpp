// Loaded into a program with LD_PRELOAD by benchmarks/run, to see it from inside without
// changing it. CARDBENCH_PROBE=shown: the process ends at the first paint of its window named
// "MainForm" (start-up time). CARDBENCH_PROBE=track: the Select Reader dialog's OK is clicked
// once it is shown, so that the program tracks the card (idle CPU).
#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

class Probe : public QObject {
  public:
    explicit Probe(bool exitOnShown) : exitOnShown_(exitOnShown) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !widget->isWindow()) return false;
        if (exitOnShown_ && event->type() == QEvent::Paint &&
            widget->objectName() == QLatin1String("MainForm"))
            _exit(0);  // nothing after the first paint is start-up
        if (!exitOnShown_ && !clicked_ && event->type() == QEvent::Show &&
            widget->objectName() == QLatin1String("SelectDlg")) {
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
        }
        return false;
    }

  private:
    bool exitOnShown_;
    bool clicked_ = false;
};

void Install() {
    const char* mode = std::getenv("CARDBENCH_PROBE");
    if (mode == nullptr) return;
    QCoreApplication::instance()->installEventFilter(new Probe(std::strcmp(mode, "shown") == 0));
}

// Runs when the application object is constructed.
const bool installed = [] {
    qAddPreRoutine(Install);
    return true;
}();

}  // namespace
