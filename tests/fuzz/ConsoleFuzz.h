// The console's windows for the GUI fuzz targets: one application object and the five windows,
// created once on Qt's offscreen platform over the recording card library, with a recording
// message presenter. Each input then only sets texts and runs handlers.
#pragma once

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <string>

#include "StartUp.h"
#include "About.h"
#include "CardStatusForm.h"
#include "CardwireRecorder.h"
#include "DataForm.h"
#include "RecordingPresenter.h"
#include "SelectForm.h"
#include "ZorForm.h"
#include "vcl.h"

namespace consolefuzz {

inline RecordingPresenter& Boxes() {
    static RecordingPresenter boxes;
    return boxes;
}

// Starts the console once, with one reader whose card is connected with `protocol`.
inline void StartOnce(uint32_t protocol) {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("CARDBENCH_BENCH_WINDOW", "0", 0);
    static int argc = 1;
    static char name[] = "cardbench_fuzz";
    static char* argv[] = {name, nullptr};
    // Lives for the process: the windows are never destroyed while inputs run.
    new TApplication(argc, argv);
    SetMessagePresenter(&Boxes());
    cwrec::Reset();
    cwrec::SetReaders({"ZORVANE QV480ZN 0"});
    CreateWindows([](auto*& form) { Application->CreateForm(form); });
    cwrec::script().activeProtocol = protocol;
    cwrec::SetCardIn(true);
    MainForm->ConnectTimerTimer();
    if (MainForm->CardConnected != 1) std::abort();
}

// What one input leaves behind goes, so that memory stays flat over millions of inputs.
inline void Forget() {
    cwrec::ClearCalls();
    Boxes().Clear();
    // No event loop runs here: without this the events the handlers post pile up. Every few
    // inputs is enough (repaints coalesce meanwhile) and keeps the targets fast.
    static unsigned inputs = 0;
    if (++inputs % 16 == 0) QCoreApplication::processEvents();
}

// Latin-1 text of the bytes: every byte one character, as a paste could bring it.
inline QString TextOf(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace consolefuzz
