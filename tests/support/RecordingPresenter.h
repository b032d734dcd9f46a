// A message presenter for tests: it records each box's text and caption and returns at once,
// so that no test ever waits on a real box.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "vcl.h"

class RecordingPresenter : public MessagePresenter {
  public:
    struct Box {
        QString text;
        QString caption;
        int flags;
    };
    std::vector<Box> boxes;
    // Runs at the moment the box would be open.
    std::function<void(const QString& text)> WhileOpen;
    int answer = IDOK;
    QStringList Texts() const;
    void Clear() { boxes.clear(); }

  protected:
    int Open(const QString& text, const QString& caption, int flags) override;
};

// Installs a recording presenter for one test and restores the previous one.
class ScopedRecording {
  public:
    ScopedRecording() : previous_(SetMessagePresenter(&presenter)) {}
    ~ScopedRecording() { SetMessagePresenter(previous_); }
    ScopedRecording(const ScopedRecording&) = delete;
    ScopedRecording& operator=(const ScopedRecording&) = delete;
    RecordingPresenter presenter;

  private:
    MessagePresenter* previous_;
};
