// The program's start-up on the virtual bench, then, from inside its message loop: select the
// desktop reader, connect its SAM, start a stripe read that waits for a swipe, and close the
// main window as its close box does. Prints what it reached; the exit code is the program's.
#include <QTimer>
#include <cstdio>

#include "StartUp.h"
#include "About.h"
#include "Bench.h"
#include "CardStatusForm.h"
#include "DataForm.h"
#include "MsrDriver.h"
#include "SamDriver.h"
#include "SelectForm.h"
#include "ZorForm.h"

namespace {

void Report(const char* what, bool reached) {
    std::fprintf(stderr, "%s: %s\n", what, reached ? "yes" : "no");
}

void ConnectSamReadStripeAndClose() {
    SelectDlg->RdoGupSelectReader->SetItemIndex(0);
    SelectDlg->OKButtonClick();
    Report("reader selected", MainForm->SelectedReader == 0 && MainForm->ReaderCount == 2);

    MainForm->SAMConnectBtnClick();
    sim::SamDriver* sam = sim::Bench::Instance().Sam();
    Report("sam connected", MainForm->SAMHandles[0] != 0 && sam != nullptr && sam->Powered(0));

    MainForm->BitBtnReadMSRClick();
    sim::MsrDriver* msr = sim::Bench::Instance().Msr();
    Report("stripe read pending",
           MainForm->MsrTimer->Enabled() && msr != nullptr && msr->ReadInDriver(0));

    MainForm->close();
}

}  // namespace

int main(int argc, char** argv) {
    sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        CreateWindows([](auto*& form) { Application->CreateForm(form); });
        QTimer::singleShot(0, &ConnectSamReadStripeAndClose);
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    std::fprintf(stderr, "message loop left\n");
    return 0;
}
