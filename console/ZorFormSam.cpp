// The "SAM(QV480)" page: connect the SAM in the selected reader's SAM slot, an APDU console
// to it (the twin of the "CPU card" page) and disconnect.
#include "ApduConsole.h"
#include "ZorForm.h"

namespace {

using M = TMainForm;

// SAMLe has no maximum length: a text longer than the working area is refused, not cut.
constexpr apdu::Page SamPage = {&apdu::FieldRow::sam, 80, false, apdu::Overlong::Refuse};

constexpr apdu::ExchangeTexts SamTexts = {"Send Data To SAM Card Success", "Send Data Fail!",
                                          "Send Data To SAM Card Fail, return code="};

TBitBtn* MakeButton(QWidget* page, const char* name, const char* caption, int left, int top) {
    TBitBtn* button = new TBitBtn(page, name, caption);
    button->setGeometry(left, top, 130, 36);
    return button;
}

void CreateSamComponents(M& form) {
    QWidget* page = form.SamSheet;
    form.SAMConnectBtn = MakeButton(page, "SAMConnectBtn", "Connect S&AM", 12, 8);
    form.SAMConnectBtn->setDefault(true);
    form.SAMDisconnectBtn = MakeButton(page, "SAMDisconnectBtn", "Disconnect SA&M", 152, 8);
    form.SAMDisconnectBtn->SetCancel(true);
    form.LblSAMProtocol = new TLabel(page, "LblSAMProtocol", "Protocol :");
    form.LblSAMProtocol->setGeometry(300, 16, 200, 20);

    apdu::BuildFields(form, page, SamPage);

    form.BitBtnSAMSend = MakeButton(page, "BitBtnSAMSend", "&Send", 450, 70);
    form.BitBtnSAMSend->setDefault(true);
    form.SAMRespon = new TMemo(page, "SAMRespon");
    form.SAMRespon->SetFixedPitch();
    form.SAMRespon->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form.SAMRespon->setGeometry(12, 170, 672, 196);
    form.SAMClear = MakeButton(page, "SAMClear", "Clear", 700, 330);
    form.SAMClear->setFixedWidth(90);

    apdu::SetTabOrder(form, SamPage, {form.SAMConnectBtn, form.SAMDisconnectBtn},
                      {form.BitBtnSAMSend, form.SAMRespon, form.SAMClear});
}

// The entry fields' events are wired where the fields are built.
void WireSamEvents(M& form) {
    M* f = &form;
    form.SAMConnectBtn->OnClick = [f] { f->SAMConnectBtnClick(); };
    form.SAMDisconnectBtn->OnClick = [f] { f->SAMDisconnectBtnClick(); };
    form.BitBtnSAMSend->OnClick = [f] { f->BitBtnSAMSendClick(); };
    form.SAMClear->OnClick = [f] { f->SAMClearClick(); };
}

// The Lc / Le layout of the protocol the SAM reported.
void SetSamLayout(M& form, const char* protocol, const char* lcCaption, int lcMaxLength,
                  bool leShown) {
    form.LblSAMProtocol->SetCaption(protocol);
    form.LblSAMLc->SetCaption(lcCaption);
    form.SAMLc->SetMaxLength(lcMaxLength);
    form.LblSAMLe->setVisible(leShown);
    form.SAMLe->setVisible(leShown);
}

}  // namespace

void TMainForm::BuildSamPage() {
    CreateSamComponents(*this);
    WireSamEvents(*this);
    EnabledSAMComponent(nullptr, false);
}

void TMainForm::EnabledSAMComponent(QObject* /*sender*/, bool shown) {
    QWidget* const set[] = {LblSAMCLA, LblSAMINS, LblSAMLc,       LblSAMData,   LblSAMLe, SAMLe,
                            SAMData,   SAMLc,     SAMINS,         SAMCLA,       LblSAMP2, SAMP1,
                            SAMP2,     LblSAMP1,  LblSAMProtocol, BitBtnSAMSend};
    for (QWidget* widget : set) widget->setVisible(shown);
}

uint32_t TMainForm::SAMConnectCard(QObject* sender) {
    const int32_t reader = SelectedReader;
    const uint32_t code = ZorConnectToSAM(ReaderStates[reader].szReader, SCARD_SHARE_EXCLUSIVE,
                                          SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1,
                                          &SAMHandles[reader], &SAMProtocols[reader]);
    if (code == 0) {
        SAMRespon->Append("Connect SAM0 Success");
        EnabledSAMComponent(sender, true);
        SAMCLA->setFocus();
        // Bit 0 first: a SAM that offers both gets the T=0 layout.
        const uint32_t protocol = SAMProtocols[reader];
        if (protocol & SCARD_PROTOCOL_T0)
            SetSamLayout(*this, "Protocol: T0", "P&3:", 2, false);
        else if (protocol & SCARD_PROTOCOL_T1)
            SetSamLayout(*this, "Protocol: T1", "&Lc:", 6, true);
        else
            LblSAMProtocol->SetCaption("Protocol: Unknown");
    } else {
        SAMRespon->Append("Connect SAM0 Fail, return code=0x" + IntToHex(code, 16));
        EnabledSAMComponent(sender, false);
    }
    SAMRespon->Append("");
    return code;
}

bool TMainForm::ParseSAMApduFields(uint8_t* command, int32_t* count) {
    return apdu::ParseFields(*this, SamPage, command, count);
}

void TMainForm::SAMSendApdu() {
    uint8_t command[apdu::CommandCapacity];
    int32_t count = 0;
    if (!ParseSAMApduFields(command, &count)) return;
    const int32_t reader = SelectedReader;
    apdu::Exchange(SAMRespon, SamTexts, command, count, [&](uint8_t* response, uint32_t* length) {
        ZOR_IO_REQUEST& request = SAMIoRequests[reader];
        request.dwProtocol = SAMProtocols[reader];
        request.cbPciLength = sizeof(ZOR_IO_REQUEST);
        return ZorTransmitToSAM(SAMHandles[reader], &request, command, static_cast<uint32_t>(count),
                                &request, response, length);
    });
}

uint32_t TMainForm::SAMDisconnectCard() {
    const uint32_t code = ZorDisconnectToSAM(SAMHandles[SelectedReader], SCARD_EJECT_CARD);
    if (code == 0)
        SAMRespon->Append("Disconnect SAM0 Success");
    else
        SAMRespon->Append("Disconnect SAM0 Fail, return code=" + IntToHex(code, 16));
    LblSAMProtocol->SetCaption("");
    SAMRespon->Append("");
    return code;
}

void TMainForm::SAMConnectBtnClick() {
    SAMConnectCard(SAMConnectBtn);
}

void TMainForm::BitBtnSAMSendClick() {
    SAMSendApdu();
}

void TMainForm::SAMDisconnectBtnClick() {
    SAMDisconnectCard();
    EnabledSAMComponent(SAMDisconnectBtn, false);
}

void TMainForm::SAMClearClick() {
    SAMRespon->Clear();
}

void TMainForm::SAMCLAChange() {
    apdu::FieldChanged(this, &M::SAMCLA);
}
void TMainForm::SAMINSChange() {
    apdu::FieldChanged(this, &M::SAMINS);
}
void TMainForm::SAMP1Change() {
    apdu::FieldChanged(this, &M::SAMP1);
}
void TMainForm::SAMP2Change() {
    apdu::FieldChanged(this, &M::SAMP2);
}
void TMainForm::SAMLcChange() {
    apdu::FieldChanged(this, &M::SAMLc);
}
// Never move on; they keep the Tag current so that Backspace only steps back when empty.
void TMainForm::SAMDataChange() {
    apdu::FieldChanged(this, &M::SAMData);
}
void TMainForm::SAMLeChange() {
    apdu::FieldChanged(this, &M::SAMLe);
}

void TMainForm::SAMCLAExit() {
    apdu::FieldExit(SAMCLA);
}
void TMainForm::SAMINSExit() {
    apdu::FieldExit(SAMINS);
}
void TMainForm::SAMP1Exit() {
    apdu::FieldExit(SAMP1);
}
void TMainForm::SAMP2Exit() {
    apdu::FieldExit(SAMP2);
}
void TMainForm::SAMLcExit() {
    apdu::FieldExit(SAMLc);
}
void TMainForm::SAMDataExit() {
    apdu::FieldExit(SAMData);
}
void TMainForm::SAMLeExit() {
    apdu::FieldExit(SAMLe);
}

void TMainForm::SAMINSKeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &M::SAMINS, key);
}
void TMainForm::SAMP1KeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &M::SAMP1, key);
}
void TMainForm::SAMP2KeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &M::SAMP2, key);
}
void TMainForm::SAMLcKeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &M::SAMLc, key);
}
void TMainForm::SAMDataKeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &M::SAMData, key);
}
void TMainForm::SAMLeKeyDown(uint16_t& key) {
    apdu::FieldKeyDown(this, &M::SAMLe, key);
}
