// Forms: top-level windows, their show/hide/close events and the modal loop.
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

#include "vcl.h"

TForm::TForm(const QString& name) : QWidget(nullptr, Qt::Window) {
    setObjectName(name);
    // Closing a dialog must never end the program; the application object decides.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void TForm::SetClientSize(int width, int height) {
    resize(width, height);
}

void TForm::CenterOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    // Integer division truncates toward zero, also for a form larger than the screen.
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void TForm::Show() {
    show();
    raise();
    activateWindow();
}

void TForm::Hide() {
    hide();
}

void TForm::SetStayOnTop(bool onTop) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    const bool wasVisible = isVisible();
    // Changing a flag hides the window; showing it again is no show or hide of the form.
    changingFlags_ = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) show();
    changingFlags_ = false;
}

void TForm::SetDefaultButton(QPushButton* button) {
    if (defaultButton_) defaultButton_->setDefault(false);
    defaultButton_ = button;
    if (button) button->setDefault(true);
}

int TForm::ShowModal() {
    if (inModalLoop_) throw Exception(QStringLiteral("Cannot make a visible window modal"));
    modalResult_ = mrNone;
    const bool wasVisible = isVisible();
    if (!wasVisible) setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    modalLoop_ = &loop;
    inModalLoop_ = true;
    Show();
    if (isVisible() && modalResult_ == mrNone) loop.exec(QEventLoop::DialogExec);
    inModalLoop_ = false;
    modalLoop_ = nullptr;
    if (isVisible()) hide();
    if (!wasVisible) setWindowModality(Qt::NonModal);
    return modalResult_;
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (inModalLoop_ && result != mrNone && modalLoop_) modalLoop_->quit();
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show is the window system restoring a minimised window.
    if (!event->spontaneous() && !changingFlags_) RunHandler(OnShow);
}

void TForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide is a minimise: the form is still shown as far as the program goes.
    if (event->spontaneous() || changingFlags_) return;
    if (inModalLoop_) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        if (modalLoop_) modalLoop_->quit();
    }
    RunHandler(OnHide);
}

void TForm::closeEvent(QCloseEvent* event) {
    // A close handler that raises keeps the form open, as the close did not complete.
    if (!RunHandler(OnClose)) {
        event->ignore();
        return;
    }
    event->accept();
    if (Application && Application->MainForm() == this) Application->MainFormClosed();
}

void TForm::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    QPushButton* target = nullptr;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        target = defaultButton_;
    else if (key == Qt::Key_Escape)
        target = cancelButton_;
    if (target && target->isVisible() && target->isEnabled()) {
        event->accept();
        target->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) RunHandler(OnActivate);
    return handled;
}
