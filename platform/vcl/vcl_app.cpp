// The application object: the Qt application, the forms it owns and the message loop.
#include <QApplication>
#include <QImageReader>
#include <thread>

#include <fontconfig/fontconfig.h>

#include "vcl.h"
#include "vcl_session_bus.h"

TApplication* Application = nullptr;

namespace {

// The backstop: an exception that leaves an event's delivery outside RunHandler is shown too.
class VclQApplication : public QApplication {
  public:
    VclQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            if (Application)
                Application->ShowException(error);
            else
                PresentException(error);
        } catch (...) {
            PresentException(Exception(QStringLiteral("Unknown exception")));
        }
        return false;
    }
};

}  // namespace

TApplication::TApplication(int& argc, char** argv) {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app_ = existing;
    } else {
        vcl_detail::SkipUnreachableSessionBus();
        // The first text a window measures waits for fontconfig to read its configuration
        // (some 8 ms); read it while the display connection is being set up instead.
        std::thread fonts([] { FcInit(); });
        app_ = new VclQApplication(argc, argv);
        fonts.join();
        ownsApp_ = true;
        // The first picture the main window reads (its menu bar's) loads every image plugin
        // to ask whether one reads the file's format; that is done here, while the window
        // thread builds the windows. Qt loads plugins from any thread.
        warmUp_ = std::thread([] { QImageReader::supportedImageFormats(); });
    }
    // A VCL main menu is the window's own menu bar; looking for a desktop's global one costs
    // a session bus round trip at the first menu bar.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Hiding the last dialog, or every form, never ends the program; only Run's ends do.
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
}

TApplication::~TApplication() {
    if (warmUp_.joinable()) warmUp_.join();
    TMemo::FlushAll();
    // The forms go in the reverse order of their creation, as a later one may use an earlier.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) delete *it;
    forms_.clear();
    mainForm_ = nullptr;
    if (Application == this) Application = nullptr;
    if (ownsApp_) delete app_;
}

void TApplication::Adopt(TForm* form) {
    forms_.push_back(form);
    if (!mainForm_) mainForm_ = form;
}

void TApplication::Run() {
    if (terminated_) return;
    if (mainForm_ && !mainForm_->isVisible()) mainForm_->Show();
    QApplication::exec();
    TMemo::FlushAll();  // what the last handlers logged is in the panels when the run ends
}

void TApplication::Terminate() {
    terminated_ = true;
    // exit, not quit: quit would first try to close every window, running their close events.
    QCoreApplication::exit(0);
}

void TApplication::MainFormClosed() {
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TApplication::ShowException(const std::exception& error) {
    PresentException(error);
}

int TApplication::MessageBox(const QString& text, const QString& caption, int flags) {
    return CurrentMessagePresenter()->Present(text, caption, flags);
}
