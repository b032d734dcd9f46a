// Message boxes through one replaceable presenter, and the handler runner.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "vcl.h"

namespace {

class QtMessagePresenter : public MessagePresenter {
  protected:
    int Open(const QString& text, const QString& caption, int flags) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // No widgets without an application object: say it where it can still be read.
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            return IDOK;
        }
        QMessageBox box;
        box.setWindowTitle(caption);
        box.setTextFormat(Qt::PlainText);  // a message is never markup
        box.setText(text);
        const bool withCancel = (flags & 0xF) == MB_OKCANCEL;
        box.setStandardButtons(withCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                          : QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::Ok);
        box.exec();
        if (withCancel && box.clickedButton() != box.button(QMessageBox::Ok)) return IDCANCEL;
        return IDOK;
    }
};

QtMessagePresenter defaultPresenter;
MessagePresenter* currentPresenter = &defaultPresenter;

}  // namespace

int MessagePresenter::Present(const QString& text, const QString& caption, int flags) {
    TMemo::FlushAll();
    return Open(text, caption, flags);
}

MessagePresenter* SetMessagePresenter(MessagePresenter* presenter) {
    MessagePresenter* previous = currentPresenter;
    currentPresenter = presenter ? presenter : &defaultPresenter;
    return previous;
}

MessagePresenter* CurrentMessagePresenter() {
    return currentPresenter;
}

void ShowMessage(const QString& text) {
    const QString caption =
        QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    currentPresenter->Present(text, caption, MB_OK);
}

void PresentException(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    const QString message = own ? own->Message() : QString::fromUtf8(error.what());
    currentPresenter->Present(message, QString(), MB_OK);
}

bool RunHandler(const TNotifyEvent& handler) {
    if (!handler) return true;
    // A copy, so that a handler may replace itself while it runs.
    const TNotifyEvent run = handler;
    try {
        run();
        return true;
    } catch (const std::exception& error) {
        if (Application)
            Application->ShowException(error);
        else
            PresentException(error);
    } catch (...) {
        const Exception unknown(QStringLiteral("Unknown exception"));
        if (Application)
            Application->ShowException(unknown);
        else
            PresentException(unknown);
    }
    return false;
}
