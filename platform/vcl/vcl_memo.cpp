// The log panel: whole lines appended at the end and read back as they were written.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "vcl_internal.h"

namespace {

// Posted to a memo when it starts holding lines, so that a pass already under way delivers it
// before its paint requests, which are posted at low priority.
const QEvent::Type FlushEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The memos that hold lines; one thread runs every widget.
std::vector<TMemo*>& Holding() {
    static std::vector<TMemo*> memos;
    return memos;
}

// Every pass of every event loop, nested ones included, starts with awake (a pass that does
// not wait) or aboutToBlock (one that may wait), before it delivers anything: the held lines
// are written before a timer, a posted event or a paint of that pass can see them.
void WatchTheLoops() {
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr || dispatcher == watched) return;
    watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, &TMemo::FlushAll);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                     &TMemo::FlushAll);
}

void Forget(TMemo* memo) {
    auto& memos = Holding();
    memos.erase(std::remove(memos.begin(), memos.end(), memo), memos.end());
}

}  // namespace

TMemo::TMemo(QWidget* parent, const QString& name) : QPlainTextEdit(parent) {
    setObjectName(name);
    setMaximumBlockCount(0);  // a log panel keeps every line until Clear
    // Tab and Shift+Tab move the focus on, as a memo without WantTabs does.
    setTabChangesFocus(true);
    // The user may type into the panel too; the count follows the document then. An empty
    // document is no line, except right after Append("").
    connect(QPlainTextEdit::document(), &QTextDocument::contentsChanged, this, [this] {
        if (!appending_) {
            QTextDocument* doc = QPlainTextEdit::document();
            lineCount_ = doc->isEmpty() ? 0 : doc->blockCount();
        }
    });
}

TMemo::~TMemo() {
    Flush();
    Forget(this);
    disconnect(QPlainTextEdit::document(), nullptr, this, nullptr);
}

void TMemo::Append(const QString& line) {
    if (pendingCount_ > 0) pending_ += QLatin1Char('\n');
    pending_ += line;
    if (pendingCount_++ == 0) {
        Holding().push_back(this);
        WatchTheLoops();
    }
    if (!flushPosted_ && QCoreApplication::instance() != nullptr) {
        flushPosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(FlushEvent));
    }
}

void TMemo::Flush() {
    if (pendingCount_ == 0) return;
    // Taken first: the edit below may deliver events that come back here.
    QString text = std::move(pending_);
    pending_ = QString();
    pendingCount_ = 0;
    Forget(this);
    QTextDocument* doc = QPlainTextEdit::document();
    // An empty document that holds one line (Append("")) would take the first line as that
    // line's text; a leading newline keeps it.
    if (lineCount_ > 0 && doc->isEmpty()) text.prepend(QLatin1Char('\n'));
    appending_ = true;
    appendPlainText(text);  // one edit: laid out once, scrolled once
    appending_ = false;
    lineCount_ = doc->isEmpty() ? 1 : doc->blockCount();
}

void TMemo::FlushAll() {
    if (Holding().empty()) return;  // every pass of the loop comes here
    // A copy: each flush takes its memo off the list.
    const std::vector<TMemo*> memos = Holding();
    for (TMemo* memo : memos) memo->Flush();
}

void TMemo::Clear() {
    pending_ = QString();
    pendingCount_ = 0;
    Forget(this);
    appending_ = true;
    clear();
    appending_ = false;
    lineCount_ = 0;
}

QStringList TMemo::Lines() const {
    // Writing the held lines changes what the widget shows, not what the panel holds.
    const_cast<TMemo*>(this)->Flush();
    QStringList lines;
    if (lineCount_ == 0) return lines;
    lines.reserve(lineCount_);
    for (QTextBlock block = QPlainTextEdit::document()->begin(); block.isValid();
         block = block.next())
        lines << block.text();
    return lines;
}

QString TMemo::Line(int index) const {
    if (index < 0 || index >= LineCount())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    const_cast<TMemo*>(this)->Flush();
    return QPlainTextEdit::document()->findBlockByNumber(index).text();
}

QTextDocument* TMemo::document() const {
    const_cast<TMemo*>(this)->Flush();
    return QPlainTextEdit::document();
}

QString TMemo::toPlainText() const {
    const_cast<TMemo*>(this)->Flush();
    return QPlainTextEdit::toPlainText();
}

QTextCursor TMemo::textCursor() const {
    const_cast<TMemo*>(this)->Flush();
    return QPlainTextEdit::textCursor();
}

bool TMemo::event(QEvent* event) {
    if (event->type() == FlushEvent) {
        flushPosted_ = false;
        Flush();
        return true;
    }
    switch (event->type()) {
        // What the user types or pastes goes after the held lines; what the window shows, or
        // an input method reads, includes them.
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::InputMethodQuery:
        case QEvent::FocusIn:
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::ContextMenu:
            Flush();
            break;
        default:
            break;
    }
    return QPlainTextEdit::event(event);
}

bool TMemo::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Paint:
            if (pendingCount_ > 0) {
                // Not painted with the lines half written: write them, paint again at once.
                Flush();
                viewport()->update();
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::ContextMenu:
        case QEvent::Resize:
            Flush();
            break;
        default:
            break;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void TMemo::scrollContentsBy(int dx, int dy) {
    Flush();
    QPlainTextEdit::scrollContentsBy(dx, dy);
}

void TMemo::SetFixedPitch() {
    vcl_detail::ApplyFixedPitch(this);
}

void TMemo::SetColors(TColor text, TColor background) {
    vcl_detail::ApplyColors(this, QPalette::Text, text, QPalette::Base, background);
}
