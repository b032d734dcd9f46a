#include "ApduConsole.h"

#include "HexText.h"
#include "ShowBox.h"
#include "ZorForm.h"

namespace apdu {

namespace {

constexpr uint16_t VK_BACK = 8;
const QString ClosingLine(12, QLatin1Char(' '));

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
bool LengthFieldText(const TMaskEdit* field, Overlong overlong, const char* errorText,
                     QByteArray* text) {
    *text = field->Text().toLatin1();
    if (text->size() <= LengthFieldArea) return true;
    if (overlong == Overlong::Refuse) {
        ShowBox(errorText);
        return false;
    }
    text->truncate(LengthFieldArea);
    return true;
}

bool AppendLengthField(const TMaskEdit* field, Overlong overlong, const char* errorText,
                       uint8_t* command, int32_t* count) {
    QByteArray text;
    return LengthFieldText(field, overlong, errorText, &text) &&
           AppendPairs(text, errorText, command, count);
}

const FieldRow* RowOf(FieldMoves moves, Field field) {
    for (const FieldRow& row : moves)
        if (row.field == field) return &row;
    return nullptr;
}

}  // namespace

bool ParseFields(const Fields& fields, Overlong overlong, uint8_t* command, int32_t* count) {
    struct HeaderRow {
        const TMaskEdit* field;
        const char* empty;
        const char* error;
    };
    const HeaderRow header[] = {
        {fields.cla, "CLA Empty!", "CLA Input Error"},
        {fields.ins, "INS Empty!", "INS Input Error"},
        {fields.p1, "P1 Empty!", "P1 Input Error"},
        {fields.p2, "P2 Empty!", "P2 Input Error"},
    };
    for (const HeaderRow& row : header) {
        if (row.field->Text().isEmpty()) {
            ShowBox(row.empty);
            return false;
        }
    }
    // Only the first two characters of each header field are read.
    for (int i = 0; i < 4; ++i) {
        const QByteArray text = header[i].field->Text().toLatin1();
        if (!HexPairToByte(text.constData(), command + i)) {
            ShowBox(header[i].error);
            return false;
        }
    }
    *count = 4;
    return AppendLengthField(fields.lc, overlong, "Lc Input Error", command, count) &&
           AppendPairs(fields.data->Text().toLatin1(), "DATA Input Error", command, count) &&
           AppendLengthField(fields.le, overlong, "Le Input Error", command, count);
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

void FieldChanged(TMainForm* form, FieldMoves moves, Field field) {
    const FieldRow* row = RowOf(moves, field);
    TMaskEdit* edit = form->*field;
    const int length = static_cast<int>(edit->Text().size());
    const int fillAt = row != nullptr && row->fillAt != 0 ? row->fillAt : edit->MaxLength();
    const bool filled =
        row != nullptr && row->next != nullptr && edit->Tag == fillAt - 1 && length == fillAt;
    edit->Tag = length;
    if (filled) (form->*row->next)->setFocus();
}

void FieldKeyDown(TMainForm* form, FieldMoves moves, Field field, uint16_t key) {
    const FieldRow* row = RowOf(moves, field);
    if (row != nullptr && row->previous != nullptr && key == VK_BACK && (form->*field)->Tag == 0)
        (form->*row->previous)->setFocus();
}

void FieldExit(TMaskEdit* edit) {
    const QString text = edit->Text();
    if (text.size() == 1) edit->SetText("0" + text);
}

}  // namespace apdu
