// The "SAM(QV480)" page: connect the SAM in the selected reader's SAM slot, an APDU console
// to it (the twin of the "CPU card" page) and disconnect.
#include <iterator>

#include "ApduConsole.h"
#include "ZorForm.h"

namespace {

using M = TMainForm;
using Field = apdu::Field;

constexpr apdu::FieldRow SamFieldMoves[] = {
    {&M::SAMCLA, &M::SAMINS, 2, nullptr},   {&M::SAMINS, &M::SAMP1, 2, &M::SAMCLA},
    {&M::SAMP1, &M::SAMP2, 2, &M::SAMINS},  {&M::SAMP2, &M::SAMLc, 2, &M::SAMP1},
    {&M::SAMLc, &M::SAMData, 0, &M::SAMP2}, {&M::SAMData, nullptr, 0, &M::SAMLc},
    {&M::SAMLe, nullptr, 0, &M::SAMData},
};

constexpr apdu::ExchangeTexts SamTexts = {"Send Data To SAM Card Success", "Send Data Fail!",
                                          "Send Data To SAM Card Fail, return code="};

// One entry field with its label; the label's component name need not match the field's.
struct FieldSpec {
    TMaskEdit* M::*field;
    const char* fieldName;
    TLabel* M::*label;
    const char* labelName;
    const char* caption;
    int maxLength;  // 0: none
    int left;
    int top;
    int width;
};

constexpr FieldSpec SamFields[] = {
    {&M::SAMCLA, "SAMCLA", &M::LblSAMCLA, "LblSAMCLA", "CL&A:", 0, 12, 80, 60},
    {&M::SAMINS, "SAMINS", &M::LblSAMINS, "LblSAMINS", "&INS:", 0, 92, 80, 60},
    {&M::SAMP1, "SAMP1", &M::LblSAMP2, "LblSAMP2", "P&1:", 0, 172, 80, 60},
    {&M::SAMP2, "SAMP2", &M::LblSAMP1, "LblSAMP1", "P&2:", 0, 252, 80, 60},
    {&M::SAMLc, "SAMLc", &M::LblSAMLc, "LblSAMLc", "&Lc:", 6, 332, 80, 90},
    {&M::SAMData, "SAMData", &M::LblSAMData, "LblSAMData", "Da&ta:", 0, 12, 134, 672},
    {&M::SAMLe, "SAMLe", &M::LblSAMLe, "LblSAMLe", "L&e:", 0, 700, 134, 90},
};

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

    for (const FieldSpec& spec : SamFields) {
        TLabel* label = new TLabel(page, spec.labelName, spec.caption);
        label->setGeometry(spec.left, spec.top - 22, 60, 20);
        TMaskEdit* edit = new TMaskEdit(page, spec.fieldName);
        edit->SetMaxLength(spec.maxLength);
        edit->SetUpperCase(true);
        edit->setGeometry(spec.left, spec.top, spec.width, 24);
        label->setBuddy(edit);
        form.*spec.label = label;
        form.*spec.field = edit;
    }

    form.BitBtnSAMSend = MakeButton(page, "BitBtnSAMSend", "&Send", 450, 70);
    form.BitBtnSAMSend->setDefault(true);
    form.SAMRespon = new TMemo(page, "SAMRespon");
    form.SAMRespon->SetFixedPitch();
    form.SAMRespon->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form.SAMRespon->setGeometry(12, 170, 672, 196);
    form.SAMClear = MakeButton(page, "SAMClear", "Clear", 700, 330);
    form.SAMClear->setFixedWidth(90);

    QWidget* order[] = {form.SAMConnectBtn, form.SAMDisconnectBtn,
                        form.SAMCLA,        form.SAMINS,
                        form.SAMP1,         form.SAMP2,
                        form.SAMLc,         form.SAMData,
                        form.SAMLe,         form.BitBtnSAMSend,
                        form.SAMRespon,     form.SAMClear};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void WireSamEvents(M& form) {
    M* f = &form;
    form.SAMConnectBtn->OnClick = [f] { f->SAMConnectBtnClick(); };
    form.SAMDisconnectBtn->OnClick = [f] { f->SAMDisconnectBtnClick(); };
    form.BitBtnSAMSend->OnClick = [f] { f->BitBtnSAMSendClick(); };
    form.SAMClear->OnClick = [f] { f->SAMClearClick(); };
    form.SAMCLA->OnChange = [f] { f->SAMCLAChange(); };
    form.SAMINS->OnChange = [f] { f->SAMINSChange(); };
    form.SAMP1->OnChange = [f] { f->SAMP1Change(); };
    form.SAMP2->OnChange = [f] { f->SAMP2Change(); };
    form.SAMLc->OnChange = [f] { f->SAMLcChange(); };
    form.SAMData->OnChange = [f] { f->SAMDataChange(); };
    form.SAMLe->OnChange = [f] { f->SAMLeChange(); };
    form.SAMCLA->OnExit = [f] { f->SAMCLAExit(); };
    form.SAMINS->OnExit = [f] { f->SAMINSExit(); };
    form.SAMP1->OnExit = [f] { f->SAMP1Exit(); };
    form.SAMP2->OnExit = [f] { f->SAMP2Exit(); };
    form.SAMLc->OnExit = [f] { f->SAMLcExit(); };
    form.SAMData->OnExit = [f] { f->SAMDataExit(); };
    form.SAMLe->OnExit = [f] { f->SAMLeExit(); };
    form.SAMINS->OnKeyDown = [f](uint16_t& key) { f->SAMINSKeyDown(key); };
    form.SAMP1->OnKeyDown = [f](uint16_t& key) { f->SAMP1KeyDown(key); };
    form.SAMP2->OnKeyDown = [f](uint16_t& key) { f->SAMP2KeyDown(key); };
    form.SAMLc->OnKeyDown = [f](uint16_t& key) { f->SAMLcKeyDown(key); };
    form.SAMData->OnKeyDown = [f](uint16_t& key) { f->SAMDataKeyDown(key); };
    form.SAMLe->OnKeyDown = [f](uint16_t& key) { f->SAMLeKeyDown(key); };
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

void FieldChanged(M* form, Field field) {
    apdu::FieldChanged(form, SamFieldMoves, field);
}

void FieldKeyDown(M* form, Field field, uint16_t key) {
    apdu::FieldKeyDown(form, SamFieldMoves, field, key);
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
    // SAMLe has no maximum length: a text longer than the working area is refused, not cut.
    return apdu::ParseFields({SAMCLA, SAMINS, SAMP1, SAMP2, SAMLc, SAMData, SAMLe},
                             apdu::Overlong::Refuse, command, count);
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
    FieldChanged(this, &M::SAMCLA);
}
void TMainForm::SAMINSChange() {
    FieldChanged(this, &M::SAMINS);
}
void TMainForm::SAMP1Change() {
    FieldChanged(this, &M::SAMP1);
}
void TMainForm::SAMP2Change() {
    FieldChanged(this, &M::SAMP2);
}
void TMainForm::SAMLcChange() {
    FieldChanged(this, &M::SAMLc);
}
// Never move on; they keep the Tag current so that Backspace only steps back when empty.
void TMainForm::SAMDataChange() {
    FieldChanged(this, &M::SAMData);
}
void TMainForm::SAMLeChange() {
    FieldChanged(this, &M::SAMLe);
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
    FieldKeyDown(this, &M::SAMINS, key);
}
void TMainForm::SAMP1KeyDown(uint16_t& key) {
    FieldKeyDown(this, &M::SAMP1, key);
}
void TMainForm::SAMP2KeyDown(uint16_t& key) {
    FieldKeyDown(this, &M::SAMP2, key);
}
void TMainForm::SAMLcKeyDown(uint16_t& key) {
    FieldKeyDown(this, &M::SAMLc, key);
}
void TMainForm::SAMDataKeyDown(uint16_t& key) {
    FieldKeyDown(this, &M::SAMData, key);
}
void TMainForm::SAMLeKeyDown(uint16_t& key) {
    FieldKeyDown(this, &M::SAMLe, key);
}
