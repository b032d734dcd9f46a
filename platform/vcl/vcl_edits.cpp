// The masked edit: change events, and a maximum length that only holds back the user's input.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <limits>

#include "vcl_internal.h"

TMaskEdit::TMaskEdit(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    // Qt's own limit cuts texts, also the program's; the field's limit is held in InsertTyped.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this] { RunHandler(OnChange); });
}

TMaskEdit::~TMaskEdit() {
    disconnect(this, nullptr, this, nullptr);
}

void TMaskEdit::SetPasswordMask(bool masked) {
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void TMaskEdit::SetFixedPitch() {
    vcl_detail::ApplyFixedPitch(this);
}

void TMaskEdit::SetColors(TColor text, TColor background) {
    vcl_detail::ApplyColors(this, QPalette::Text, text, QPalette::Base, background);
}

QString TMaskEdit::Fitted(QString text, qsizetype replaced) const {
    if (upperCase_) text = text.toUpper();
    if (maxLength_ <= 0) return text;
    const qsizetype kept = this->text().size() - qMin(replaced, this->text().size());
    const qsizetype room = maxLength_ - kept;
    if (room <= 0) return QString();
    if (text.size() > room) {
        // Never leave half of a surrogate pair behind.
        qsizetype cut = room;
        if (text[cut - 1].isHighSurrogate()) --cut;
        text.truncate(cut);
    }
    return text;
}

void TMaskEdit::InsertTyped(QString text) {
    const QString fitted = Fitted(std::move(text), selectionLength());
    // A full field takes nothing, and what was selected stays.
    if (!fitted.isEmpty()) insert(fitted);
}

void TMaskEdit::PasteFrom(int clipboardMode) {
    if (isReadOnly()) return;
    const QString clip =
        QGuiApplication::clipboard()->text(static_cast<QClipboard::Mode>(clipboardMode));
    if (clip.isEmpty()) {
        if (hasSelectedText()) del();  // pasting nothing over a selection removes it
        return;
    }
    InsertTyped(clip);
}

void TMaskEdit::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown) {
        uint16_t key = vcl_detail::VirtualKeyOf(event->key(), event->modifiers());
        if (key != 0) {
            const TKeyEvent handler = OnKeyDown;
            const bool completed = RunHandler([&handler, &key] { handler(key); });
            // A cleared key is swallowed; so is one whose handler raised.
            if (!completed || key == 0) {
                event->accept();
                return;
            }
        }
    }
    if (!isReadOnly()) {
        if (event->matches(QKeySequence::Paste) || event->key() == Qt::Key_Paste) {
            PasteFrom(QClipboard::Clipboard);
            event->accept();
            return;
        }
        const QString typed = event->text();
        const auto commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & commands)) {
            InsertTyped(typed);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TMaskEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving the window or opening a menu is no exit from the field.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) RunHandler(OnExit);
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly() || event->commitString().isEmpty() || (!upperCase_ && maxLength_ <= 0)) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    const QString commit =
        Fitted(event->commitString(), selectionLength() + qMax(0, event->replacementLength()));
    QInputMethodEvent adjusted(event->preeditString(), event->attributes());
    adjusted.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&adjusted);
    event->setAccepted(adjusted.isAccepted());
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's own Paste would bypass the field's limit; it is the action wired to paste().
    // Qt wires it by signature, so only a disconnect by signature undoes that.
    for (QAction* action : menu->actions()) {
        const bool byPointer = disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
        const bool bySignature = disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
        if (byPointer || bySignature)
            connect(action, &QAction::triggered, this,
                    [this] { PasteFrom(QClipboard::Clipboard); });
    }
    menu->popup(event->globalPos());
}

void TMaskEdit::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (isReadOnly() || !mime || !mime->hasText() || (!upperCase_ && maxLength_ <= 0)) {
        QLineEdit::dropEvent(event);
        return;
    }
    // A drop inserts at the drop point and replaces nothing.
    const QString text = Fitted(mime->text(), 0);
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    QMimeData fitted;
    fitted.setText(text);
    QDropEvent adjusted(event->position(), event->possibleActions(), &fitted, event->buttons(),
                        event->modifiers());
    adjusted.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&adjusted);
    event->setDropAction(adjusted.dropAction());
    event->setAccepted(adjusted.isAccepted());
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The X11 middle-button paste of the selection.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        PasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
