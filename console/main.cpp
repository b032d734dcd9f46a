// The program's entry: the toolkit, the five windows in their order, the message loop.
#include "About.h"
#include "CardStatusForm.h"
#include "DataForm.h"
#include "SelectForm.h"
#include "ZorForm.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        Application->CreateForm(FrmAbout);
        Application->CreateForm(SelectDlg);
        Application->CreateForm(MemDataDlg);
        Application->CreateForm(CardStatusDlg);
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
