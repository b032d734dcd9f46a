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

// Where a window of `window` pixels starts so that it is centred on `screen` pixels:
// a signed division truncated toward zero, negative when the window is wider.
int CentredOrigin(int screen, int window);

extern TFrmAbout* FrmAbout;
