// The About window: two lines on a blue panel and OK.
#pragma once

#include "vcl.h"

class TFrmAbout : public TForm {
  public:
    TFrmAbout();
    void FormCreate();
    void OKButtonClick();

    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    QFrame* Bevel1 = nullptr;
    TBitBtn* OKButton = nullptr;
};

extern TFrmAbout* FrmAbout;
