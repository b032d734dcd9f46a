#include "ApduConsole.h"

#include <iterator>
#include <vector>

#include "HexText.h"
#include "ShowBox.h"
#include "ZorForm.h"

namespace apdu {

namespace {

using M = TMainForm;

constexpr FieldRow Rows[] = {
    {"CL&A:",
     12,
     0,
     60,
     Part::Header,
     "CLA Empty!",
     "CLA Input Error",
     MoveOn::SecondCharacter,
     {&M::CLA, "CLA", &M::CLALabel, "CLALabel", 0, &M::CLAChange, &M::CLAExit, nullptr},
     {&M::SAMCLA, "SAMCLA", &M::LblSAMCLA, "LblSAMCLA", 0, &M::SAMCLAChange, &M::SAMCLAExit,
      nullptr}},
    {"&INS:",
     92,
     0,
     60,
     Part::Header,
     "INS Empty!",
     "INS Input Error",
     MoveOn::SecondCharacter,
     {&M::INS, "INS", &M::INSLabel, "INSLabel", 2, &M::INSChange, &M::INSExit, &M::INSKeyDown},
     {&M::SAMINS, "SAMINS", &M::LblSAMINS, "LblSAMINS", 0, &M::SAMINSChange, &M::SAMINSExit,
      &M::SAMINSKeyDown}},
    // On the SAM page the label of P1 is the component LblSAMP2, and that of P2 LblSAMP1.
    {"P&1:",
     172,
     0,
     60,
     Part::Header,
     "P1 Empty!",
     "P1 Input Error",
     MoveOn::SecondCharacter,
     {&M::P1, "P1", &M::P1Label, "P1Label", 2, &M::P1Change, &M::P1Exit, &M::P1KeyDown},
     {&M::SAMP1, "SAMP1", &M::LblSAMP2, "LblSAMP2", 0, &M::SAMP1Change, &M::SAMP1Exit,
      &M::SAMP1KeyDown}},
    {"P&2:",
     252,
     0,
     60,
     Part::Header,
     "P2 Empty!",
     "P2 Input Error",
     MoveOn::SecondCharacter,
     {&M::P2, "P2", &M::P2Label, "P2Label", 2, &M::P2Change, &M::P2Exit, &M::P2KeyDown},
     {&M::SAMP2, "SAMP2", &M::LblSAMP1, "LblSAMP1", 0, &M::SAMP2Change, &M::SAMP2Exit,
      &M::SAMP2KeyDown}},
    {"&Lc:",
     332,
     0,
     90,
     Part::Length,
     nullptr,
     "Lc Input Error",
     MoveOn::MaxLength,
     {&M::Lc, "Lc", &M::LC_P3Label, "LC_P3Label", 6, &M::LcChange, &M::LcExit, &M::LcKeyDown},
     {&M::SAMLc, "SAMLc", &M::LblSAMLc, "LblSAMLc", 6, &M::SAMLcChange, &M::SAMLcExit,
      &M::SAMLcKeyDown}},
    {"Da&ta:",
     12,
     1,
     672,
     Part::Data,
     nullptr,
     "DATA Input Error",
     MoveOn::Never,
     {&M::DATA, "DATA", &M::DATALabel, "DATALabel", 0, &M::DATAChange, &M::DATAExit,
      &M::DATAKeyDown},
     {&M::SAMData, "SAMData", &M::LblSAMData, "LblSAMData", 0, &M::SAMDataChange, &M::SAMDataExit,
      &M::SAMDataKeyDown}},
    // The SAM page's Le has no maximum length; its page refuses an overlong text at the parse.
    {"L&e:",
     700,
     1,
     90,
     Part::Length,
     nullptr,
     "Le Input Error",
     MoveOn::Never,
     {&M::Le, "Le", &M::LeLabel, "LeLabel", 6, &M::LeChange, &M::LeExit, &M::LeKeyDown},
     {&M::SAMLe, "SAMLe", &M::LblSAMLe, "LblSAMLe", 0, &M::SAMLeChange, &M::SAMLeExit,
      &M::SAMLeKeyDown}},
};

constexpr size_t RowCount = std::size(Rows);
constexpr int LineStep = 54;    // from one line of fields to the next
constexpr int LabelAbove = 22;  // a label stands this far above its field
constexpr uint16_t VK_BACK = 8;
const QString ClosingLine(12, QLatin1Char(' '));

TMaskEdit* FieldAt(const TMainForm& form, size_t index, PageField FieldRow::*column) {
    return form.*(Rows[index].*column).field;
}

// The row of `field`, on whichever page it stands, and that page's column.
struct Place {
    size_t index;
    PageField FieldRow::*column;
};

bool Find(Field field, Place* place) {
    for (size_t i = 0; i < RowCount; ++i) {
        for (PageField FieldRow::*column : {&FieldRow::cpuCard, &FieldRow::sam}) {
            if ((Rows[i].*column).field == field) {
                *place = {i, column};
                return true;
            }
        }
    }
    return false;
}

// Appends the text as pairs, an odd last character dropped; refuses what would not fit in
// the command buffer.
bool AppendPairs(const QByteArray& text, const char* errorText, uint8_t* command, int32_t* count) {
    const qsizetype pairs = text.size() / 2;
    if (*count + pairs > CommandCapacity) {
        ShowBox("Command Too Long!");
        return false;
    }
    for (qsizetype i = 0; i < pairs; ++i) {
        if (!HexPairToByte(text.constData() + 2 * i, command + *count)) {
            ShowBox(errorText);
            return false;
        }
        ++*count;
    }
    return true;
}

// An Lc or Le text as the working area holds it; false when it is refused.
bool LengthFieldText(const QString& fieldText, Overlong overlong, const char* errorText,
                     QByteArray* text) {
    *text = fieldText.toLatin1();
    if (text->size() <= LengthFieldArea) return true;
    if (overlong == Overlong::Refuse) {
        ShowBox(errorText);
        return false;
    }
    text->truncate(LengthFieldArea);
    return true;
}

// One field's bytes, appended as the field's part is read.
bool AppendField(const FieldRow& row, const QString& fieldText, Overlong overlong, uint8_t* command,
                 int32_t* count) {
    QByteArray text;
    switch (row.part) {
        case Part::Header:
            // Only the first two characters are read; a single one fails.
            text = fieldText.toLatin1();
            if (!HexPairToByte(text.constData(), command + *count)) {
                ShowBox(row.errorText);
                return false;
            }
            ++*count;
            return true;
        case Part::Length:
            return LengthFieldText(fieldText, overlong, row.errorText, &text) &&
                   AppendPairs(text, row.errorText, command, count);
        case Part::Data:
            return AppendPairs(fieldText.toLatin1(), row.errorText, command, count);
    }
    return false;
}

}  // namespace

void BuildFields(TMainForm& form, QWidget* sheet, const Page& page) {
    TMainForm* f = &form;
    TMaskEdit* previous = nullptr;
    for (const FieldRow& row : Rows) {
        const PageField& own = row.*page.column;
        const int top = page.top + row.line * LineStep;
        TLabel* label = new TLabel(sheet, own.labelName, row.caption);
        label->setGeometry(row.left, top - LabelAbove, 60, 20);
        TMaskEdit* edit = new TMaskEdit(sheet, own.name);
        edit->SetMaxLength(own.maxLength);
        edit->SetUpperCase(true);
        if (page.fixedPitch) edit->SetFixedPitch();
        edit->setGeometry(row.left, top, row.width, 24);
        label->setBuddy(edit);
        form.*own.label = label;
        form.*own.field = edit;

        const Handler change = own.change;
        const Handler exit = own.exit;
        edit->OnChange = [f, change] { (f->*change)(); };
        edit->OnExit = [f, exit] { (f->*exit)(); };
        if (const KeyHandler keyDown = own.keyDown)
            edit->OnKeyDown = [f, keyDown](uint16_t& key) { (f->*keyDown)(key); };

        if (previous != nullptr) QWidget::setTabOrder(previous, edit);
        previous = edit;
    }
}

void SetTabOrder(const TMainForm& form, const Page& page, std::initializer_list<QWidget*> before,
                 std::initializer_list<QWidget*> after) {
    std::vector<QWidget*> order(before);
    for (size_t i = 0; i < RowCount; ++i) order.push_back(FieldAt(form, i, page.column));
    order.insert(order.end(), after);
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

bool ParseFields(const TMainForm& form, const Page& page, uint8_t* command, int32_t* count) {
    // Every header field is tested for emptiness before any is converted.
    for (size_t i = 0; i < RowCount; ++i) {
        if (Rows[i].part == Part::Header && FieldAt(form, i, page.column)->Text().isEmpty()) {
            ShowBox(Rows[i].emptyText);
            return false;
        }
    }
    *count = 0;
    for (size_t i = 0; i < RowCount; ++i) {
        if (!AppendField(Rows[i], FieldAt(form, i, page.column)->Text(), page.overlong, command,
                         count))
            return false;
    }
    return true;
}

bool Exchange(TMemo* log, const ExchangeTexts& texts, const uint8_t* command, int32_t count,
              const Transmit& transmit) {
    log->Append("Send Data (0x" + IntToHex(count, 4) + " bytes) : ");
    log->Append(QString::fromLatin1(BytesToHexText(command, count)));

    uint8_t response[ResponseCapacity];
    uint32_t length = ResponseCapacity;
    const uint32_t code = transmit(response, &length);
    if (code != 0) {
        ShowBox(texts.failureBox);
        log->Append(texts.failurePrefix + IntToHex(code, 16));
        log->Append(ClosingLine);
        return false;
    }
    // Never more than the buffer offered, whatever length came back.
    if (length > ResponseCapacity) length = ResponseCapacity;
    log->Append(texts.success);
    log->Append("Receive Data : (0x" + IntToHex(length, 4) + " bytes) : ");
    const uint32_t rows = length / 16;
    for (uint32_t k = 0; k < rows; ++k)
        log->Append(QString::fromLatin1(BytesToHexText(response + 16 * k, 16)));
    log->Append(QString::fromLatin1(
        BytesToHexText(response + 16 * rows, static_cast<int32_t>(length % 16))));
    log->Append(ClosingLine);
    return true;
}

void FieldChanged(TMainForm* form, Field field) {
    Place place{};
    if (!Find(field, &place)) return;
    const FieldRow& row = Rows[place.index];
    TMaskEdit* edit = form->*field;
    const int length = static_cast<int>(edit->Text().size());
    const int fillAt = row.moveOn == MoveOn::SecondCharacter ? 2 : edit->MaxLength();
    const bool filled = row.moveOn != MoveOn::Never && place.index + 1 < RowCount &&
                        edit->Tag == fillAt - 1 && length == fillAt;
    edit->Tag = length;
    if (filled) FieldAt(*form, place.index + 1, place.column)->setFocus();
}

void FieldKeyDown(TMainForm* form, Field field, uint16_t key) {
    Place place{};
    if (key == VK_BACK && Find(field, &place) && place.index > 0 && (form->*field)->Tag == 0)
        FieldAt(*form, place.index - 1, place.column)->setFocus();
}

void FieldExit(TMaskEdit* edit) {
    const QString text = edit->Text();
    if (text.size() == 1) edit->SetText("0" + text);
}

}  // namespace apdu
