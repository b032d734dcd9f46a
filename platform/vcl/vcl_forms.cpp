// Forms: top-level windows, their show/hide/close events and the modal loop.
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <vector>

#include "vcl_internal.h"

TForm::TForm(const QString& name) : QWidget(nullptr, Qt::Window) {
    setObjectName(name);
    // Closing a dialog must never end the program; the application object decides.
    setAttribute(Qt::WA_QuitOnClose, false);
}

int CentredOrigin(int screen, int window) {
    // Integer division truncates toward zero, also for a window larger than the screen.
    return (screen - window) / 2;
}

void TForm::SetClientSize(int width, int height) {
    outerSize_ = QSize();
    resize(width, height);
}

void TForm::SetOuterSize(int width, int height) {
    outerSize_ = QSize(width, height);
    resize(outerSize_ - (frameGeometry().size() - size()));
}

void TForm::CenterOnScreen() {
    MoveCentred(frameGeometry().size());
}

void TForm::MoveCentred(QSize outer) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QPoint origin(area.x() + CentredOrigin(area.width(), outer.width()),
                        area.y() + CentredOrigin(area.height(), outer.height()));
    move(origin);
    centred_ = true;
    centredOuter_ = outer;
    centredAt_ = origin;
}

void TForm::FitToFrame() {
    fitQueued_ = false;
    if (frameSeen_ || !isVisible()) return;
    const QRect frame = frameGeometry();
    const QSize margins = frame.size() - size();
    if (margins.isNull()) return;  // no frame, or not yet
    frameSeen_ = true;
    // Moved by the program or the user since it was centred: it stays where it was put.
    const bool recentre = centred_ && frame.topLeft() == centredAt_;
    if (outerSize_.isValid()) resize(outerSize_ - margins);
    if (recentre) MoveCentred(outerSize_.isValid() ? outerSize_ : centredOuter_ + margins);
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

void TForm::SetCancelButton(QPushButton* button) {
    if (auto* previous = dynamic_cast<TBitBtn*>(cancelButton_.data())) previous->SetCancel(false);
    cancelButton_ = button;
    if (auto* marked = dynamic_cast<TBitBtn*>(button)) marked->SetCancel(true);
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

namespace {

bool Usable(const QPushButton* button) {
    return button != nullptr && button->isVisible() && button->isEnabled();
}

bool Marked(const QPushButton* button, bool escape) {
    if (!escape) return button->isDefault();
    const auto* bitBtn = dynamic_cast<const TBitBtn*>(button);
    return bitBtn != nullptr && bitBtn->Cancel();
}

// The first of `buttons` after `from` in tab order, coming round to the start.
QPushButton* FirstAfter(QWidget* from, const std::vector<QPushButton*>& buttons) {
    for (QWidget* w = from->nextInFocusChain(); w != nullptr && w != from;
         w = w->nextInFocusChain())
        if (std::find(buttons.begin(), buttons.end(), w) != buttons.end())
            return static_cast<QPushButton*>(w);
    return buttons.front();
}

}  // namespace

QPushButton* TForm::MarkedButtonFor(bool escape) {
    QWidget* focus = focusWidget();
    if (focus == nullptr) focus = this;
    // From the focused control's container out to the form.
    for (QWidget* container = focus == this ? this : focus->parentWidget(); container != nullptr;
         container = container == this ? nullptr : container->parentWidget()) {
        std::vector<QPushButton*> marked;
        for (QPushButton* button :
             container->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if (Marked(button, escape) && Usable(button)) marked.push_back(button);
        if (container == this) {
            QPushButton* own = escape ? cancelButton_.data() : defaultButton_.data();
            if (Usable(own) && std::find(marked.begin(), marked.end(), own) == marked.end())
                marked.push_back(own);
        }
        if (!marked.empty()) return FirstAfter(focus, marked);
    }
    return nullptr;
}

void TForm::keyPressEvent(QKeyEvent* event) {
    const vcl_detail::DialogKey key = vcl_detail::DialogKeyOf(*event);
    if (key != vcl_detail::DialogKey::None) {
        if (QPushButton* target = MarkedButtonFor(key == vcl_detail::DialogKey::Escape)) {
            event->accept();
            target->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool TForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::WindowActivate:
            RunHandler(OnActivate);
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
            // A window manager frames the window after it is shown, and a frame that leaves
            // the client area where it was brings no move: the first paint comes after it.
            // Queued, as while the window is being shown its position does not include the
            // frame yet.
            if (!frameSeen_ && !fitQueued_) {
                fitQueued_ = true;
                QMetaObject::invokeMethod(
                    this, [this] { FitToFrame(); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
    return handled;
}
