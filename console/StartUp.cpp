#include "StartUp.h"

namespace {

template <class F>
void Destroy(F*& form) {
    delete form;
    form = nullptr;
}

}  // namespace

void DestroyWindows() {
    Destroy(CardStatusDlg);
    Destroy(MemDataDlg);
    Destroy(SelectDlg);
    Destroy(FrmAbout);
    Destroy(MainForm);
}
