// The log panel: whole lines appended at the end and read back as they were written.
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "vcl_internal.h"

TMemo::TMemo(QWidget* parent, const QString& name) : QPlainTextEdit(parent) {
    setObjectName(name);
    setMaximumBlockCount(0);  // a log panel keeps every line until Clear
    // Tab and Shift+Tab move the focus on, as a memo without WantTabs does.
    setTabChangesFocus(true);
    // The user may type into the panel too; the count follows the document then. An empty
    // document is no line, except right after Append("").
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!appending_) lineCount_ = document()->isEmpty() ? 0 : document()->blockCount();
    });
}

TMemo::~TMemo() {
    disconnect(document(), nullptr, this, nullptr);
}

void TMemo::Append(const QString& line) {
    appending_ = true;
    if (lineCount_ > 0 && document()->isEmpty()) {
        // The document holds one empty line, which appendPlainText would write over.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(line);
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        appendPlainText(line);
    }
    appending_ = false;
    lineCount_ = document()->isEmpty() ? 1 : document()->blockCount();
}

void TMemo::Clear() {
    appending_ = true;
    clear();
    appending_ = false;
    lineCount_ = 0;
}

QStringList TMemo::Lines() const {
    QStringList lines;
    if (lineCount_ == 0) return lines;
    lines.reserve(lineCount_);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

QString TMemo::Line(int index) const {
    if (index < 0 || index >= lineCount_)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return document()->findBlockByNumber(index).text();
}

void TMemo::SetFixedPitch() {
    vcl_detail::ApplyFixedPitch(this);
}

void TMemo::SetColors(TColor text, TColor background) {
    vcl_detail::ApplyColors(this, QPalette::Text, text, QPalette::Base, background);
}
