// The console's five windows in their start-up order: the main window, About, Select Reader,
// the data dialog and Card Tracking.
#pragma once

#include "About.h"
#include "CardStatusForm.h"
#include "DataForm.h"
#include "SelectForm.h"
#include "ZorForm.h"

// `create` builds one window with its global assigned before the constructor runs (the
// application object's CreateForm, or ConstructForm where the caller keeps ownership).
template <class Create>
void CreateWindows(Create&& create) {
    create(MainForm);
    create(FrmAbout);
    create(SelectDlg);
    create(MemDataDlg);
    create(CardStatusDlg);
}

// For windows built with ConstructForm: frees them in the reverse order, globals cleared.
void DestroyWindows();
