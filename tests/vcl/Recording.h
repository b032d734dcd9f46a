// Installs a recording message presenter for one test and restores the previous one.
#pragma once

#include "vcl.h"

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
