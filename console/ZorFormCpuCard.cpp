// The "CPU card" page: an APDU console for processor cards.
#include <QFont>

#include "ApduConsole.h"
#include "ZorForm.h"

namespace {

using apdu::FieldExit;
using Field = apdu::Field;

constexpr apdu::FieldRow FieldMoves[] = {
    {&TMainForm::CLA, &TMainForm::INS, 2, nullptr},
    {&TMainForm::INS, &TMainForm::P1, 2, &TMainForm::CLA},
    {&TMainForm::P1, &TMainForm::P2, 2, &TMainForm::INS},
    {&TMainForm::P2, &TMainForm::Lc, 2, &TMainForm::P1},
    {&TMainForm::Lc, &TMainForm::DATA, 0, &TMainForm::P2},
    {&TMainForm::DATA, nullptr, 0, &TMainForm::Lc},
    {&TMainForm::Le, nullptr, 0, &TMainForm::DATA},
};

void FieldChanged(TMainForm* form, Field field) {
    apdu::FieldChanged(form, FieldMoves, field);
}

void FieldKeyDown(TMainForm* form, Field field, uint16_t key) {
    apdu::FieldKeyDown(form, FieldMoves, field, key);
}

constexpr apdu::ExchangeTexts CardTexts = {"Send Data Success", "Send Data To Card Fail!",
                                           "Send Data Fail, return code=0x"};

TLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int left, int top) {
    TLabel* label = new TLabel(parent, name, caption);
    label->setGeometry(left, top, 60, 20);
    return label;
}

TMaskEdit* MakeField(QWidget* parent, const char* name, int maxLength, int left, int top,
                     int width) {
    TMaskEdit* edit = new TMaskEdit(parent, name);
    edit->SetMaxLength(maxLength);
    edit->SetUpperCase(true);
    edit->SetFixedPitch();
    edit->setGeometry(left, top, width, 24);
    return edit;
}

}  // namespace

void TMainForm::CreateCpuCardPage() {
    QWidget* page = SCardSheet;
    ProtocolCaption = MakeLabel(page, "ProtocolCaption", "Protocol :", 12, 8);
    Protocol = MakeLabel(page, "Protocol", "", 76, 8);
    Protocol->resize(112, 20);  // room for "Memory Card"
    LblReaderName = new TLabel(page, "LblReaderName", "Reader Name:");
    LblReaderName->SetColors(clBlue, clSilver);
    LblReaderName->setCursor(Qt::PointingHandCursor);
    LblReaderName->setGeometry(200, 8, 580, 20);

    CLALabel = MakeLabel(page, "CLALabel", "CL&A:", 12, 36);
    INSLabel = MakeLabel(page, "INSLabel", "&INS:", 92, 36);
    P1Label = MakeLabel(page, "P1Label", "P&1:", 172, 36);
    P2Label = MakeLabel(page, "P2Label", "P&2:", 252, 36);
    LC_P3Label = MakeLabel(page, "LC_P3Label", "&Lc:", 332, 36);
    DATALabel = MakeLabel(page, "DATALabel", "Da&ta:", 12, 90);
    LeLabel = MakeLabel(page, "LeLabel", "L&e:", 700, 90);

    CLA = MakeField(page, "CLA", 0, 12, 58, 60);
    INS = MakeField(page, "INS", 2, 92, 58, 60);
    P1 = MakeField(page, "P1", 2, 172, 58, 60);
    P2 = MakeField(page, "P2", 2, 252, 58, 60);
    Lc = MakeField(page, "Lc", 6, 332, 58, 90);
    DATA = MakeField(page, "DATA", 0, 12, 112, 672);
    Le = MakeField(page, "Le", 6, 700, 112, 90);
    CLALabel->setBuddy(CLA);
    INSLabel->setBuddy(INS);
    P1Label->setBuddy(P1);
    P2Label->setBuddy(P2);
    LC_P3Label->setBuddy(Lc);
    DATALabel->setBuddy(DATA);
    LeLabel->setBuddy(Le);

    SCardSend = new TBitBtn(page, "SCardSend", "&Send");
    SCardSend->SetHint("Send APDU command to Card");
    SCardSend->setGeometry(450, 48, 100, 36);
    ResponseLabel = MakeLabel(page, "ResponseLabel", "Response:", 12, 144);
    ScardRespon = new TMemo(page, "ScardRespon");
    ScardRespon->SetFixedPitch();
    ScardRespon->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScardRespon->setGeometry(12, 166, 672, 200);
    ScardClear = new TBitBtn(page, "ScardClear", "Clear");
    ScardClear->setGeometry(700, 330, 90, 36);

    QWidget* order[] = {CLA, INS, P1, P2, Lc, DATA, Le, SCardSend, ScardRespon, ScardClear};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMainForm::WireCpuCardEvents() {
    SCardSend->OnClick = [this] { SCardSendClick(); };
    ScardClear->OnClick = [this] { ScardClearClick(); };
    LblReaderName->OnClick = [this] { LblReaderNameClick(); };
    CLA->OnChange = [this] { CLAChange(); };
    INS->OnChange = [this] { INSChange(); };
    P1->OnChange = [this] { P1Change(); };
    P2->OnChange = [this] { P2Change(); };
    Lc->OnChange = [this] { LcChange(); };
    DATA->OnChange = [this] { DATAChange(); };
    Le->OnChange = [this] { LeChange(); };
    CLA->OnExit = [this] { CLAExit(); };
    INS->OnExit = [this] { INSExit(); };
    P1->OnExit = [this] { P1Exit(); };
    P2->OnExit = [this] { P2Exit(); };
    Lc->OnExit = [this] { LcExit(); };
    DATA->OnExit = [this] { DATAExit(); };
    Le->OnExit = [this] { LeExit(); };
    INS->OnKeyDown = [this](uint16_t& key) { INSKeyDown(key); };
    P1->OnKeyDown = [this](uint16_t& key) { P1KeyDown(key); };
    P2->OnKeyDown = [this](uint16_t& key) { P2KeyDown(key); };
    Lc->OnKeyDown = [this](uint16_t& key) { LcKeyDown(key); };
    DATA->OnKeyDown = [this](uint16_t& key) { DATAKeyDown(key); };
    Le->OnKeyDown = [this](uint16_t& key) { LeKeyDown(key); };
}

void TMainForm::SetT0Layout() {
    LC_P3Label->SetCaption("P&3:");
    Lc->SetMaxLength(2);
    LeLabel->hide();
    Le->hide();
}

void TMainForm::SetT1Layout() {
    LC_P3Label->SetCaption("&Lc:");
    Lc->SetMaxLength(6);
    LeLabel->show();
    Le->show();
}

bool TMainForm::ParseApduFields(uint8_t* command, int32_t* count) {
    return apdu::ParseFields({CLA, INS, P1, P2, Lc, DATA, Le}, apdu::Overlong::Cut, command, count);
}

bool TMainForm::SendApdu() {
    uint8_t command[apdu::CommandCapacity];
    int32_t count = 0;
    if (!ParseApduFields(command, &count)) return false;
    // Whatever the selected entry holds is sent with, also before any connect or with no
    // listed reader (entry 0, handle 0): the library's code is the report.
    const bool sent = apdu::Exchange(
        ScardRespon, CardTexts, command, count, [&](uint8_t* response, uint32_t* length) {
            CW_IO_REQUEST& request = IoRequests[SelectedReader];
            request.dwProtocol = ActiveProtocols[SelectedReader];
            request.cbPciLength = sizeof(CW_IO_REQUEST);
            Busy = 1;
            return CwTransmit(CardHandles[SelectedReader], &request, command,
                              static_cast<uint32_t>(count), &request, response, length);
        });
    Busy = 0;
    return sent;
}

void TMainForm::SCardSendClick() {
    if (Busy == 0) SendApdu();
}

void TMainForm::ScardClearClick() {
    ScardRespon->Clear();
}

void TMainForm::LblReaderNameClick() {
    CLA->SetText("00");
    INS->SetText("86");
    P1->SetText("00");
    P2->SetText("00");
    Lc->SetText("08");
    DATA->SetText("");
    Le->SetText("");
}

void TMainForm::CLAChange() {
    FieldChanged(this, &TMainForm::CLA);
}
void TMainForm::INSChange() {
    FieldChanged(this, &TMainForm::INS);
}
void TMainForm::P1Change() {
    FieldChanged(this, &TMainForm::P1);
}
void TMainForm::P2Change() {
    FieldChanged(this, &TMainForm::P2);
}
void TMainForm::LcChange() {
    FieldChanged(this, &TMainForm::Lc);
}
void TMainForm::DATAChange() {
    FieldChanged(this, &TMainForm::DATA);
}
void TMainForm::LeChange() {
    FieldChanged(this, &TMainForm::Le);
}

void TMainForm::CLAExit() {
    FieldExit(CLA);
}
void TMainForm::INSExit() {
    FieldExit(INS);
}
void TMainForm::P1Exit() {
    FieldExit(P1);
}
void TMainForm::P2Exit() {
    FieldExit(P2);
}
void TMainForm::LcExit() {
    FieldExit(Lc);
}
void TMainForm::DATAExit() {
    FieldExit(DATA);
}
void TMainForm::LeExit() {
    FieldExit(Le);
}

void TMainForm::INSKeyDown(uint16_t& key) {
    FieldKeyDown(this, &TMainForm::INS, key);
}
void TMainForm::P1KeyDown(uint16_t& key) {
    FieldKeyDown(this, &TMainForm::P1, key);
}
void TMainForm::P2KeyDown(uint16_t& key) {
    FieldKeyDown(this, &TMainForm::P2, key);
}
void TMainForm::LcKeyDown(uint16_t& key) {
    FieldKeyDown(this, &TMainForm::Lc, key);
}
void TMainForm::DATAKeyDown(uint16_t& key) {
    FieldKeyDown(this, &TMainForm::DATA, key);
}
void TMainForm::LeKeyDown(uint16_t& key) {
    FieldKeyDown(this, &TMainForm::Le, key);
}
