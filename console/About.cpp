#include "About.h"

TFrmAbout* FrmAbout = nullptr;

TFrmAbout::TFrmAbout() : TForm("FrmAbout") {
    SetCaption("About...");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetClientSize(477, 188);

    Panel1 = new TPanel(this, "Panel1");
    Panel1->setGeometry(8, 8, 461, 120);
    Panel1->SetColor(clBlue);
    Label1 = new TLabel(Panel1, "Label1", "QV/Vantu PC/SC Series Smart Card Reader");
    Label1->SetFont("Arial", 18, true);
    Label1->SetColors(clWhite, clBlue);
    Label1->setGeometry(16, 24, 429, 28);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = new TLabel(Panel1, "Label2", "Testing Program Version 4.0");
    Label2->SetFont("Arial", 18, true);
    Label2->SetColors(clWhite, clBlue);
    Label2->setGeometry(16, 64, 429, 28);
    Label2->setAlignment(Qt::AlignCenter);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 134, 461, 4);

    OKButton = new TBitBtn(this, "OKButton", "&OK");
    OKButton->setGeometry(194, 146, 89, 33);
    SetDefaultButton(OKButton);
    OKButton->OnClick = [this] { OKButtonClick(); };

    FormCreate();
}

void TFrmAbout::FormCreate() {
    // With its outer size: centred again once its frame is known.
    CenterOnScreen();
}

void TFrmAbout::OKButtonClick() {
    SetModalResult(mrOk);
}
