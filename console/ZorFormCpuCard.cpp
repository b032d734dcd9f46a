// The "CPU card" page: an APDU console for processor cards.
#include "ApduConsole.h"
#include "ZorForm.h"

namespace {

constexpr apdu::Page CardPage = {&apdu::FieldRow::cpuCard, 58, true, apdu::Overlong::Cut};

constexpr apdu::ExchangeTexts CardTexts = {"Send Data Success", "Send Data To Card Fail!",
                                           "Send Data Fail, return code=0x"};

TLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int left, int top) {
    TLabel* label = new TLabel(parent, name, caption);
    label->setGeometry(left, top, 60, 20);
    return label;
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

    apdu::BuildFields(*this, page, CardPage);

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

    apdu::SetTabOrder(*this, CardPage, {}, {SCardSend, ScardRespon, ScardClear});
}

// The entry fields' events are wired where the fields are built.
void TMainForm::WireCpuCardEvents() {
    SCardSend->OnClick = [this] { SCardSendClick(); };
    ScardClear->OnClick = [this] { ScardClearClick(); };
    LblReaderName->OnClick = [this] { LblReaderNameClick(); };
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
    return apdu::ParseFields(*this, CardPage, command, count);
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
    apdu::FieldChanged(this, &TMainForm::CLA);
}
void TMainForm::INSChange() {
    apdu::FieldChanged(this, &TMainForm::INS);
}
void TMainForm::P1Change() {
    apdu::FieldChanged(this, &TMainForm::P1);
}
void TMainForm::P2Change() {
    apdu::FieldChanged(this, &TMainForm::P2);
}
void TMainForm::LcChange() {
    apdu::FieldChanged(this, &TMainForm::Lc);
}
void TMainForm::DATAChange() {
    apdu::FieldChanged(this, &TMainForm::DATA);
}
void TMainForm::LeChange() {
    apdu::FieldChanged(this, &TMainForm::Le);
}

void TMainForm::CLAExit() {
    apdu::FieldExit(CLA);
}
void TMainForm::INSExit() {
    apdu::FieldExit(INS);
}
void TMainForm::P1Exit() {
    apdu::FieldExit(P1);
}
void TMainForm::P2Exit() {
    apdu::FieldExit(P2);
}
void TMainForm::LcExit() {
    apdu::FieldExit(Lc);
}
void TMainForm::DATAExit() {
    apdu::FieldExit(DATA);
}
void TMainForm::LeExit() {
    apdu::FieldExit(Le);
}

void TMainForm::INSKeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &TMainForm::INS, key);
}
void TMainForm::P1KeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &TMainForm::P1, key);
}
void TMainForm::P2KeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &TMainForm::P2, key);
}
void TMainForm::LcKeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &TMainForm::Lc, key);
}
void TMainForm::DATAKeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &TMainForm::DATA, key);
}
void TMainForm::LeKeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &TMainForm::Le, key);
}
