// The memory-card data dialog: its form, the command layouts, keeping the typed values in
// range, and OK's checks before the command runs.
#include "DataForm.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>
#include <iterator>

#include "Glyphs.h"
#include "HexText.h"
#include "MemoryCommands.h"
#include "ShowBox.h"
#include "ZorForm.h"

TMemDataDlg* MemDataDlg = nullptr;

namespace {

constexpr int ClientWidth = 345;
constexpr int ClientHeight = 292;
constexpr int I2CRowsHeight = 64;
constexpr int I2CColumnStep = 85;

// Which groups each layout shows; SetLayout applies them in this order.
struct LayoutRow {
    DialogLayout layout;
    bool i2cRows;
    bool addressRow;
    bool dataRow;
    bool masked;
    bool lengthEnabled;
};

using DL = DialogLayout;

constexpr LayoutRow Layouts[] = {
    {DL::AddressLength, false, true, false, false, true},
    {DL::AddressLengthData, false, true, true, false, true},
    {DL::MaskedCode, false, false, true, true, false},
    {DL::AddressFixedLength, false, true, false, false, false},
    {DL::I2CAddressLength, true, true, false, false, true},
    {DL::I2CAddressLengthData, true, true, true, false, true},
};

TLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, TColor color, int left,
                  int top, int width) {
    TLabel* label = new TLabel(parent, name, caption);
    label->SetFont(QGuiApplication::font().family(), 16, true);
    label->SetColors(color, clTeal);
    label->setGeometry(left, top, width, 20);
    return label;
}

TMaskEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, bool upperCase, int left,
                    int top, int width) {
    TMaskEdit* edit = new TMaskEdit(parent, name);
    edit->SetMaxLength(maxLength);
    edit->SetUpperCase(upperCase);
    edit->setGeometry(left, top, width, 24);
    return edit;
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

// The value of a range field as its change handler sees it: empty is 0, anything else must
// be an integer (StrToInt raises for what is not).
void KeepInRange(TMaskEdit* edit, int32_t lowest, int32_t highest) {
    const QString text = edit->Text();
    const int32_t value = text.isEmpty() ? 0 : StrToInt(text);
    if (value > highest)
        edit->SetText(IntToStr(highest));
    else if (value < lowest)
        edit->SetText(IntToStr(lowest));
}

bool DecimalOf(const TMaskEdit* edit, int32_t* value) {
    const QByteArray text = edit->Text().toLatin1();
    return DecTextToInt(text.constData(), static_cast<uint32_t>(text.size()), value);
}

}  // namespace

TMemDataDlg::TMemDataDlg() : TForm("MemDataDlg") {
    SetCaption("Data Dialog");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(clTeal));
    setPalette(palette);

    CreateAddressRow();
    CreateLengthRow();
    CreateDataRow();
    CreateI2CRows();
    CreateButtons();
    SetTabOrder();
    WireEvents();
    CenterOnScreen();

    UpdateDataEditState();
    I2CRowsShown = 0;
}

void TMemDataDlg::CreateAddressRow() {
    Label0 = MakeLabel(this, "Label0", "Starting Address", clAqua, 32, 16, 200);
    Label21 = MakeLabel(this, "Label21", "(", clRed, 108, 42, 8);
    AddrRangeL = MakeLabel(this, "AddrRangeL", "0", clYellow, 116, 42, 22);
    Label22 = MakeLabel(this, "Label22", "to", clRed, 142, 42, 20);
    AddrRangeH = MakeLabel(this, "AddrRangeH", "255", clYellow, 164, 42, 46);
    Label23 = MakeLabel(this, "Label23", ") in decimal :", clRed, 212, 42, 124);
    AddrRangeL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddrRangeH->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddrEdit = MakeEdit(this, "AddrEdit", 5, false, 32, 40, 72);
    AddrEdit->SetText("0");
}

void TMemDataDlg::CreateLengthRow() {
    Label1 = MakeLabel(this, "Label1", "Data Length", clAqua, 32, 80, 200);
    Label24 = MakeLabel(this, "Label24", "(", clRed, 108, 114, 8);
    LengthRangeL = MakeLabel(this, "LengthRangeL", "1", clYellow, 116, 114, 22);
    Label25 = MakeLabel(this, "Label25", "to", clRed, 142, 114, 20);
    LengthRangeH = MakeLabel(this, "LengthRangeH", "256", clYellow, 164, 114, 46);
    Label26 = MakeLabel(this, "Label26", "] in decimal :", clRed, 212, 114, 124);
    LengthRangeL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LengthRangeH->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DataLenEdit = MakeEdit(this, "DataLenEdit", 5, false, 32, 112, 72);
    DataLenEdit->SetText("0");
}

void TMemDataDlg::CreateDataRow() {
    Label2 = MakeLabel(this, "Label2", "Data To Send", clAqua, 32, 152, 124);
    Label27 = MakeLabel(this, "Label27", "in byte :", clRed, 160, 152, 76);
    DataCountLabel = MakeLabel(this, "DataCountLabel", "0x00", clYellow, 240, 152, 72);
    DataEdit = MakeEdit(this, "DataEdit", 0, true, 32, 184, 281);
    DataEdit->SetFixedPitch();
}

void TMemDataDlg::CreateI2CRows() {
    // ShowI2CFields places them over the address row before it shows them.
    Label3 = MakeLabel(this, "Label3", "Command", clAqua, 32, 16, 84);
    CommandEdit = MakeEdit(this, "CommandEdit", 2, true, 32, 40, 40);
    Label4 = MakeLabel(this, "Label4", "Dummy", clAqua, 117, 16, 84);
    DummyEdit = MakeEdit(this, "DummyEdit", 2, true, 117, 40, 40);
    Label5 = MakeLabel(this, "Label5", "# of Address Bytes ", clAqua, 202, 16, 140);
    AddrByteNumEdit = MakeEdit(this, "AddrByteNumEdit", 2, true, 202, 40, 40);
    // The captions stand 85 pixels apart and the last one ends at the dialog's edge: the
    // condensed face of the same font keeps each one whole.
    for (TLabel* label : {Label3, Label4, Label5}) {
        QFont font = label->font();
        font.setStretch(QFont::Condensed);
        label->setFont(font);
    }
    for (QWidget* control : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(CommandEdit),
                             static_cast<QWidget*>(Label4), static_cast<QWidget*>(DummyEdit),
                             static_cast<QWidget*>(Label5), static_cast<QWidget*>(AddrByteNumEdit)})
        control->hide();
}

void TMemDataDlg::CreateButtons() {
    BitBtn1 = new TBitBtn(this, "BitBtn1", "OK");
    BitBtn1->setIcon(StandardGlyph(QStyle::SP_DialogOkButton));
    BitBtn1->setGeometry(56, 232, 96, 33);
    BitBtn2 = new TBitBtn(this, "BitBtn2", "Cancel");
    BitBtn2->setIcon(StandardGlyph(QStyle::SP_DialogCancelButton));
    BitBtn2->setGeometry(192, 232, 96, 33);
    SetDefaultButton(BitBtn1);
    SetCancelButton(BitBtn2);
}

void TMemDataDlg::SetTabOrder() {
    QWidget* const order[] = {CommandEdit, DummyEdit, AddrByteNumEdit, AddrEdit,
                              DataLenEdit, DataEdit,  BitBtn1,         BitBtn2};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMemDataDlg::WireEvents() {
    AddrEdit->OnChange = [this] { AddrEditChange(); };
    DataLenEdit->OnChange = [this] { DataLenEditChange(); };
    DataEdit->OnChange = [this] { DataEditChange(); };
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    OnHide = [this] { FormHide(); };
}

void TMemDataDlg::ResetFields() {
    AddrEdit->SetText("0");
    DataLenEdit->SetText("0");
    DataEdit->SetText("");
}

void TMemDataDlg::SetRangesForCommand() {
    const MemoryCommandRow* row = FindMemoryCommand(MainForm->MemoryCommand);
    if (row == nullptr) return;
    SetAddressRange(row->addrLow, row->addrHigh);
    SetLengthRange(row->lengthLow, row->lengthHigh);
}

void TMemDataDlg::SetAddressRange(int32_t lowest, int32_t highest) {
    AddrLow = lowest;
    AddrHigh = highest;
    AddrRangeL->SetCaption(IntToStr(lowest));
    AddrRangeH->SetCaption(IntToStr(highest));
}

void TMemDataDlg::SetLengthRange(int32_t lowest, int32_t highest) {
    LengthLow = lowest;
    LengthHigh = highest;
    LengthRangeL->SetCaption(IntToStr(lowest));
    LengthRangeH->SetCaption(IntToStr(highest));
    DataLenEdit->SetText(lowest == highest ? IntToStr(lowest) : QStringLiteral("0"));
    UpdateDataEditState();
}

void TMemDataDlg::SetLayout(DialogLayout layout) {
    const LayoutRow* found = nullptr;
    for (const LayoutRow& row : Layouts)
        if (row.layout == layout) found = &row;
    if (found == nullptr) return;
    const LayoutRow& row = *found;
    if (row.i2cRows)
        ShowI2CFields();
    else
        HideI2CFields();
    if (row.addressRow)
        ShowAddressFields();
    else
        HideAddressFields();
    if (row.dataRow)
        ShowDataFields();
    else
        HideDataFields();
    DataEdit->SetPasswordMask(row.masked);
    DataLenEdit->setEnabled(row.lengthEnabled);
}

void TMemDataDlg::SetAddressFieldsVisible(bool visible) {
    for (QWidget* control : {static_cast<QWidget*>(Label0), static_cast<QWidget*>(Label21),
                             static_cast<QWidget*>(AddrRangeL), static_cast<QWidget*>(Label22),
                             static_cast<QWidget*>(AddrRangeH), static_cast<QWidget*>(Label23),
                             static_cast<QWidget*>(AddrEdit)})
        control->setVisible(visible);
}

void TMemDataDlg::SetDataFieldsVisible(bool visible) {
    dataRowShown_ = visible;
    for (QWidget* control : {static_cast<QWidget*>(DataEdit), static_cast<QWidget*>(Label2),
                             static_cast<QWidget*>(Label27), static_cast<QWidget*>(DataCountLabel)})
        control->setVisible(visible);
}

void TMemDataDlg::ShowAddressFields() {
    SetAddressFieldsVisible(true);
}
void TMemDataDlg::HideAddressFields() {
    SetAddressFieldsVisible(false);
}
void TMemDataDlg::ShowDataFields() {
    SetDataFieldsVisible(true);
}
void TMemDataDlg::HideDataFields() {
    SetDataFieldsVisible(false);
}

// Every control but the six I2C ones.
void TMemDataDlg::MoveRows(int dy) {
    QWidget* const rows[] = {Label0,     Label1,     Label2,      Label21,      Label22,
                             Label23,    Label24,    Label25,     Label26,      Label27,
                             BitBtn1,    BitBtn2,    DataLenEdit, DataEdit,     DataCountLabel,
                             AddrRangeL, AddrRangeH, AddrEdit,    LengthRangeL, LengthRangeH};
    for (QWidget* control : rows) control->move(control->x(), control->y() + dy);
}

void TMemDataDlg::ShowI2CFields() {
    if (I2CRowsShown == 1) return;
    setFixedSize(width(), height() + I2CRowsHeight);
    Label3->move(Label0->pos());
    CommandEdit->move(AddrEdit->pos());
    Label4->move(Label0->x() + I2CColumnStep, Label0->y());
    DummyEdit->move(AddrEdit->x() + I2CColumnStep, AddrEdit->y());
    Label5->move(Label0->x() + 2 * I2CColumnStep, Label0->y());
    AddrByteNumEdit->move(AddrEdit->x() + 2 * I2CColumnStep, AddrEdit->y());
    for (QWidget* control : I2CControls()) control->show();
    MoveRows(I2CRowsHeight);
    I2CRowsShown = 1;
}

void TMemDataDlg::HideI2CFields() {
    if (I2CRowsShown != 1) return;
    for (QWidget* control : I2CControls()) control->hide();
    setFixedSize(width(), height() - I2CRowsHeight);
    MoveRows(-I2CRowsHeight);
    I2CRowsShown = 0;
}

std::array<QWidget*, 6> TMemDataDlg::I2CControls() const {
    return {Label3, CommandEdit, Label4, DummyEdit, Label5, AddrByteNumEdit};
}

void TMemDataDlg::UpdateDataEditState() {
    int32_t length = 0;
    if (!DecimalOf(DataLenEdit, &length)) return;
    const QPalette system = QGuiApplication::palette();
    if (length <= 0) {
        DataEdit->setEnabled(false);
        SetBackground(DataEdit, system.color(QPalette::Disabled, QPalette::Text));
        BitBtn1->setEnabled(false);
        return;
    }
    DataEdit->setEnabled(true);
    BitBtn1->setEnabled(true);
    SetBackground(DataEdit, system.color(QPalette::Active, QPalette::Base));
    // Only what is typed from now on is held back; a longer text stays as it is.
    DataEdit->SetMaxLength(2 * length);
}

void TMemDataDlg::StoreStartAddress() {
    int32_t address = 0;
    if (DecimalOf(AddrEdit, &address)) MainForm->MemStartAddr = static_cast<uint32_t>(address);
}

void TMemDataDlg::ShowDataCount(int digits) {
    DataCountLabel->SetCaption("0x" + IntToHex(DataEdit->Text().size() / 2, digits));
}

void TMemDataDlg::AddrEditChange() {
    KeepInRange(AddrEdit, AddrLow, AddrHigh);
}

void TMemDataDlg::DataLenEditChange() {
    UpdateDataEditState();
    KeepInRange(DataLenEdit, LengthLow, LengthHigh);
}

void TMemDataDlg::DataEditChange() {
    ShowDataCount(2);
}

bool TMemDataDlg::StoreI2CBytes() {
    struct ByteRow {
        TMaskEdit* field;
        uint8_t TMainForm::*target;
        const char* error;
    };
    const ByteRow rows[] = {
        {CommandEdit, &TMainForm::I2CCommand, "Command Input Error!"},
        {DummyEdit, &TMainForm::I2CDummy, "Dummy Input Error!"},
        {AddrByteNumEdit, &TMainForm::I2CAddressBytes, "Address Byte Number Input Error!"},
    };
    for (const ByteRow& row : rows) {
        const QByteArray text = row.field->Text().toLatin1();
        uint8_t value = 0;
        if (text.size() != 2 || !HexPairToByte(text.constData(), &value)) {
            ShowBox(row.error);
            return false;
        }
        MainForm->*row.target = value;
    }
    return true;
}

// The length as typed; one outside the command's range can only come from around the
// field's own handler, and no executor is run with it.
bool TMemDataDlg::LengthOf(int32_t* length) const {
    if (!DecimalOf(DataLenEdit, length) || *length < LengthLow || *length > LengthHigh) {
        ShowBox("DATA Length Input Error!");
        return false;
    }
    return true;
}

// An address text that is neither empty nor plain decimal digits ("+200", "12x") would leave
// the address stored before in place, and a write, an erase or a reload would change the card
// where the user did not ask. A read keeps the plain rule: it runs at the stored address, which
// its log line shows, and changes nothing.
bool TMemDataDlg::AddressAccepted() const {
    const MemoryCommandRow* command = FindMemoryCommand(MainForm->MemoryCommand);
    if (command == nullptr || command->form == ExecutorForm::Read ||
        command->form == ExecutorForm::Verification)
        return true;
    int32_t address = 0;
    if (AddrEdit->Text().isEmpty() || DecimalOf(AddrEdit, &address)) return true;
    ShowBox("Starting Address Input Error!");
    return false;
}

bool TMemDataDlg::StoreData() {
    int32_t length = 0;
    if (!LengthOf(&length)) return false;
    const QByteArray digits = DataEdit->Text().toLatin1();
    if (digits.size() != 2 * static_cast<qsizetype>(length)) {
        ShowBox("DATA Bytes are not enough!");
        return false;
    }
    if (!AddressAccepted()) return false;
    StoreStartAddress();
    MainForm->MemData.assign(static_cast<size_t>(length), 0);
    MainForm->MemDataLen = static_cast<uint32_t>(length);
    for (int32_t i = 0; i < length; ++i) {
        if (!HexPairToByte(digits.constData() + 2 * i,
                           &MainForm->MemData[static_cast<size_t>(i)])) {
            ShowBox("DATA Input Error!");
            return false;
        }
    }
    return true;
}

bool TMemDataDlg::StoreReadLength() {
    int32_t length = 0;
    if (!LengthOf(&length) || !AddressAccepted()) return false;
    StoreStartAddress();
    MainForm->MemReadLen = static_cast<uint32_t>(length);
    return true;
}

void TMemDataDlg::BitBtn1Click() {
    if (MainForm->Busy != 0) {
        ShowBox("The Data Bus is busy!");
        return;
    }
    if (I2CRowsShown == 1 && !StoreI2CBytes()) return;
    if (!(dataRowShown_ ? StoreData() : StoreReadLength())) return;
    Hide();
    MainForm->RunMemoryCommand();
    MainForm->SetEnabled(true);
}

void TMemDataDlg::BitBtn2Click() {
    Hide();
    MainForm->SetEnabled(true);
}

void TMemDataDlg::FormHide() {
    if (MainForm != nullptr) MainForm->SetEnabled(true);
}
