#include "RecordingPresenter.h"

int RecordingPresenter::Open(const QString& text, const QString& caption, int flags) {
    boxes.push_back({text, caption, flags});
    if (WhileOpen) WhileOpen(text);
    return answer;
}

QStringList RecordingPresenter::Texts() const {
    QStringList texts;
    for (const Box& box : boxes) texts << box.text;
    return texts;
}
