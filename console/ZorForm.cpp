// The main window's shell: its frame, creation and the ways of leaving the program.
#include "ZorForm.h"

#include <QApplication>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdlib>

#include "About.h"
#include "CardStatusForm.h"
#include "Glyphs.h"
#include "SelectForm.h"

TMainForm* MainForm = nullptr;

namespace {

struct ButtonRow {
    TBitBtn* TMainForm::*button;
    const char* name;
    const char* caption;
    const char* hint;
    QStyle::StandardPixmap picture;
};

constexpr ButtonRow ButtonBar[] = {
    {&TMainForm::SelectBtn, "SelectBtn", "Select &Rdr", "Select Reader",
     QStyle::SP_FileDialogContentsView},
    {&TMainForm::ConnectBtn, "ConnectBtn", "&Connect", "Connect Card",
     QStyle::SP_DialogApplyButton},
    {&TMainForm::DisconnectButton, "DisconnectButton", "&Disconnect", "Disconnect Card",
     QStyle::SP_DialogCancelButton},
    {&TMainForm::GetRdrType, "GetRdrType", "&Get Info", "Get Reader Information",
     QStyle::SP_MessageBoxInformation},
    {&TMainForm::AboutBtn, "AboutBtn", "A&bout", "About ", QStyle::SP_DialogHelpButton},
    {&TMainForm::ExitButton, "ExitButton", "E&xit", "Exit", QStyle::SP_DialogCloseButton},
};

struct PageRow {
    TTabSheet* TMainForm::*page;
    const char* name;
    const char* caption;
};

constexpr PageRow Pages[] = {
    {&TMainForm::SCardSheet, "SCardSheet", "CPU card"},
    {&TMainForm::SLE4442Sheet, "SLE4442Sheet", "SLE4432/4442"},
    {&TMainForm::SLE4428Sheet, "SLE4428Sheet", "SLE4418/4428"},
    {&TMainForm::SLE4404, "SLE4404", "SLE4404"},
    {&TMainForm::SLE4436Sheet, "SLE4436Sheet", "SLE4406/4436/5536"},
    {&TMainForm::I2CSheet, "I2CSheet", "I2C"},
    {&TMainForm::SamSheet, "SamSheet", "SAM(QV480)"},
    {&TMainForm::VantuSheet1, "VantuSheet1", "MSR(Vantu340)"},
};

constexpr int ButtonWidth = 132;
constexpr int ButtonHeight = 53;

}  // namespace

TMainForm::TMainForm() : TForm("MainForm") {
    SetCaption("QV/Vantu PC/SC Series Smart Card Reader Testing Program v4.0");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    SetOuterSize(808, 520);

    CreateButtonBar();
    CreatePages();
    CreateTimers();
    CreateCpuCardPage();
    BuildSLE4442Page();
    BuildSLE4428Page();
    BuildSLE4404Page();
    BuildSLE4436Page();
    BuildI2CPage();
    BuildSamPage();
    BuildMsrPage();
    // After the pages: the menu bar's standard picture needs the image plugins, which load
    // beside the window thread meanwhile.
    CreateMenu();
    WireEvents();
    CenterOnScreen();

    if (InitReaders()) {
        if (ReaderCount > 1) {
            AutoConnect->SetChecked(true);
        } else if (ReaderCount == 1) {
            AutoConnect->SetChecked(true);
            SelectedReader = 0;
            LblReaderName->SetCaption(ReaderNameCaption(0));
            ConnectTimer->SetEnabled(true);
        } else {
            NoReaderFound();
        }
    }

    FormCreate();
    Show();
}

TMainForm::~TMainForm() {
    // The timers and menu items are plain objects over Qt children: they are ours to free.
    delete ConnectTimer;
    delete MsrTimer;
    delete AutoConnect;
    delete ExitItem;
    delete AboutItem;
    std::free(ReaderNames);
}

void TMainForm::CreateMenu() {
    Menu = new TMainMenu(this, "Menu");
    Reader = Menu->AddMenu("Reader", "&Reader");
    AutoConnect = new TMenuItem(Reader, "AutoConnect", "Auto Connect");
    ExitItem = new TMenuItem(Reader, "ExitItem", "Exit");
    Help = Menu->AddMenu("Help", "&About");
    AboutItem = new TMenuItem(Help, "AboutItem", "About");
    AutoConnect->SetChecked(false);
    layout()->setMenuBar(Menu);
}

void TMainForm::CreateButtonBar() {
    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFixedHeight(61);
    QWidget* previous = nullptr;
    int left = 4;
    for (const ButtonRow& row : ButtonBar) {
        TBitBtn* button = new TBitBtn(Panel1, row.name, row.caption);
        button->SetHint(row.hint);
        button->setIcon(StandardGlyph(row.picture));
        button->setGeometry(left, 4, ButtonWidth, ButtonHeight);
        left += ButtonWidth + 1;
        this->*row.button = button;
        if (previous != nullptr) setTabOrder(previous, button);
        previous = button;
    }
    SetDefaultButton(ConnectBtn);
    SetCancelButton(DisconnectButton);
}

void TMainForm::CreatePages() {
    PageCtrl = new TPageControl(this, "PageCtrl");
    for (const PageRow& row : Pages) {
        TTabSheet* page = new TTabSheet(row.name, row.caption);
        PageCtrl->AddPage(page);
        this->*row.page = page;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(PageCtrl, 1);
}

void TMainForm::CreateTimers() {
    ConnectTimer = new TTimer(this, "ConnectTimer");
    ConnectTimer->SetInterval(200);
    ConnectTimer->SetEnabled(false);
    MsrTimer = new TTimer(this, "MsrTimer");
    MsrTimer->SetInterval(500);
    MsrTimer->SetEnabled(false);
}

void TMainForm::WireEvents() {
    SelectBtn->OnClick = [this] { SelectBtnClick(); };
    ConnectBtn->OnClick = [this] { ConnectBtnClick(); };
    DisconnectButton->OnClick = [this] { DisconnectButtonClick(); };
    GetRdrType->OnClick = [this] { GetRdrTypeClick(); };
    AboutBtn->OnClick = [this] { AboutBtnClick(); };
    ExitButton->OnClick = [this] { ExitButtonClick(); };
    AutoConnect->OnClick = [this] { AutoConnectClick(); };
    ExitItem->OnClick = [this] { ExitItemClick(); };
    AboutItem->OnClick = [this] { AboutItemClick(); };
    PageCtrl->OnChange = [this] { PageCtrlChange(); };
    ConnectTimer->OnTimer = [this] { ConnectTimerTimer(); };
    OnActivate = [this] { FormActivate(); };
    OnClose = [this] { FormClose(); };
    WireCpuCardEvents();
}

void TMainForm::FormCreate() {
    PageCtrl->SetActivePage(SCardSheet);
}

void TMainForm::FormActivate() {}

void TMainForm::FormClose() {
    if (CardConnected) DisconnectCard();
    ReleaseContext();
}

void TMainForm::ExitButtonClick() {
    if (CardConnected) DisconnectCard();
    Application->Terminate();
}

void TMainForm::ExitItemClick() {
    ExitButtonClick();
}

void TMainForm::AboutBtnClick() {
    FrmAbout->ShowModal();
}

void TMainForm::AboutItemClick() {
    FrmAbout->ShowModal();
}
