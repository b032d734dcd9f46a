#include "SelectForm.h"

#include "ZorForm.h"

TSelectDlg* SelectDlg = nullptr;

TSelectDlg::TSelectDlg() : TForm("SelectDlg") {
    SetCaption("Select Reader");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetClientSize(367, 287);

    RdoGupSelectReader = new TRadioGroup(this, "RdoGupSelectReader", " [ Reader Name ] ");
    RdoGupSelectReader->setGeometry(8, 8, 351, 225);
    LblNoReaderFound = new TLabel(this, "LblNoReaderFound", "No Reader Found");
    LblNoReaderFound->SetFont("Arial", 32, false);
    LblNoReaderFound->SetColors(clRed, clSilver);
    // The text stands on the dialog itself: without a fill of its own the label shows neither
    // a band of its colour nor what was painted there before.
    LblNoReaderFound->setAutoFillBackground(false);
    LblNoReaderFound->setGeometry(8, 90, 351, 48);
    LblNoReaderFound->setAlignment(Qt::AlignCenter);
    LblNoReaderFound->hide();

    OKButton = new TBitBtn(this, "OKButton", "&OK");
    OKButton->setGeometry(64, 245, 100, 33);
    CancelButton = new TBitBtn(this, "CancelButton", "&Cancel");
    CancelButton->setGeometry(203, 245, 100, 33);
    SetDefaultButton(OKButton);
    SetCancelButton(CancelButton);

    OKButton->OnClick = [this] { OKButtonClick(); };
    CancelButton->OnClick = [this] { CancelButtonClick(); };
    OnShow = [this] { FormShow(); };
    OnHide = [this] { FormHide(); };

    CenterOnScreen();
    // Visible from its form on: it comes up at once, and goes again when there is no choice.
    Show();
    if (MainForm->ReaderCount <= 1) {
        Hide();
        MainForm->SetEnabled(true);
    }
}

void TSelectDlg::FormShow() {
    if (MainForm->ReaderCount == 0) {
        LblNoReaderFound->show();
        RdoGupSelectReader->hide();
    } else {
        LblNoReaderFound->hide();
        RdoGupSelectReader->show();
        RdoGupSelectReader->ClearItems();
        for (uint32_t i = 0; i < MainForm->ReaderCount; ++i)
            RdoGupSelectReader->AddItem(QString::fromLatin1(MainForm->ReaderStates[i].szReader));
        RdoGupSelectReader->SetItemIndex(0);
    }
    MainForm->SetEnabled(false);
}

void TSelectDlg::FormHide() {
    MainForm->SetEnabled(true);
}

void TSelectDlg::OKButtonClick() {
    const int index = RdoGupSelectReader->ItemIndex();
    // Without a listed reader there is nothing to choose: OK leaves like Cancel.
    if (index < 0 || static_cast<uint32_t>(index) >= MainForm->ReaderCount) {
        CancelButtonClick();
        return;
    }
    MainForm->SelectedReader = index;
    MainForm->LblReaderName->SetCaption(MainForm->ReaderNameCaption(index));
    Hide();
    MainForm->SetEnabled(true);
    MainForm->ConnectTimer->SetEnabled(true);
}

void TSelectDlg::CancelButtonClick() {
    Hide();
    MainForm->SetEnabled(true);
}
