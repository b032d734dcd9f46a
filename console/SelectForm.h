// The Select Reader dialog: one radio item per listed reader.
#pragma once

#include "vcl.h"

class TSelectDlg : public TForm {
  public:
    TSelectDlg();
    void FormShow();
    void FormHide();
    void OKButtonClick();
    void CancelButtonClick();

    TRadioGroup* RdoGupSelectReader = nullptr;
    TLabel* LblNoReaderFound = nullptr;
    TBitBtn* OKButton = nullptr;
    TBitBtn* CancelButton = nullptr;
};

extern TSelectDlg* SelectDlg;
