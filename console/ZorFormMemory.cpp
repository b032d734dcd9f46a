// The memory-card command framework: the command table, the dispatch, the common opening of
// a command button, the four forms of an executor and the parts every memory-card page has.
#include <QStyle>
#include <algorithm>
#include <vector>

#include "DataForm.h"
#include "Glyphs.h"
#include "HexText.h"
#include "MemoryCommands.h"
#include "ShowBox.h"

namespace {

// The command table: every page's commands.
const MemoryCommands* const CommandTables[] = {&SLE4442Commands, &SLE4428Commands, &SLE4404Commands,
                                               &SLE4436Commands, &I2CCommands};

// The first row of the command table that `matches`, or null.
template <class Matches>
const MemoryCommandRow* FindRow(Matches matches) {
    for (const MemoryCommands* commands : CommandTables)
        for (const MemoryCommandRow& row : *commands)
            if (matches(row)) return &row;
    return nullptr;
}

const QString ClosingLine(12, QLatin1Char(' '));

constexpr int ButtonTop = 8;
constexpr int ButtonHeight = 40;
constexpr int PanelHeight = 56;
constexpr int LogLeft = 12;
constexpr int LogWidth = 776;

QString HexText(const uint8_t* bytes, size_t count) {
    return QString::fromStdString(BytesToHexText(bytes, static_cast<int32_t>(count)));
}

void AppendPrefix(const TMainForm& form, TMemo* log, PrefixLines prefix) {
    if (prefix == PrefixLines::None) return;
    log->Append("     Command : " + IntToHex(form.I2CCommand, 2));
    if (prefix == PrefixLines::I2CRead) log->Append("     Dummy : " + IntToHex(form.I2CDummy, 2));
    log->Append("     Number of Address Bytes : " + IntToHex(form.I2CAddressBytes, 2));
}

void AppendAddress(const TMainForm& form, TMemo* log, int digits) {
    log->Append("     Starting Address : 0x" + IntToHex(form.MemStartAddr, digits));
}

void AppendReceiveLength(TMemo* log, uint32_t length, int digits) {
    log->Append("     Receive Length = 0x" + IntToHex(length, digits));
}

// The outcome of the call; on a failure the box comes first and the line once it is closed.
void AppendOutcome(TMemo* log, const char* operation, uint32_t code) {
    const QString name = QString::fromLatin1(operation);
    if (code == 0) {
        log->Append(name + " Success");
        return;
    }
    ShowBox(name + " Fail!");
    log->Append(name + " Fail, return code=0x" + IntToHex(code, 16));
}

void AppendRows16(TMemo* log, const uint8_t* data, uint32_t length) {
    const uint32_t rows = length / 16;
    for (uint32_t r = 0; r < rows; ++r) log->Append(HexText(data + 16 * r, 16));
    log->Append(HexText(data + 16 * rows, length % 16));
}

void AppendProtectRows(TMemo* log, const uint8_t* data, const uint8_t* bits, uint32_t length) {
    for (uint32_t offset = 0; offset < length; offset += 16) {
        const uint32_t count = std::min<uint32_t>(16, length - offset);
        log->Append("Data:" + HexText(data + offset, count));
        log->Append("PBit:" + HexText(bits + offset, count));
    }
}

void AppendReceived(TMemo* log, const ReadExecutor& row, int digits, const uint8_t* data,
                    const uint8_t* bits, uint32_t length) {
    const QString count = IntToHex(length, digits) + " bytes : ";
    switch (row.rows) {
        case ReadRows::Rows16:
            log->Append("Receive Data : " + count);
            AppendRows16(log, data, length);
            break;
        case ReadRows::OneLine:
            log->Append("Receive Data : " + count);
            log->Append(HexText(data, row.cardFills));
            break;
        case ReadRows::WithProtectBits:
            log->Append("Receive Data : 0x" + count);
            AppendProtectRows(log, data, bits, length);
            break;
    }
}

// The write, verification and parameter forms differ only in their parameter lines.
template <class ParameterLines>
void RunPlainForm(TMainForm& form, const PlainExecutor& row, ParameterLines lines) {
    TMemo* log = form.*row.log;
    log->Append(QString::fromLatin1(row.header));
    AppendPrefix(form, log, row.prefix);
    lines(log, row.digits);
    form.Busy = 1;
    const uint32_t code = row.call(form);
    AppendOutcome(log, row.operation, code);
    log->Append(ClosingLine);
    form.Busy = 0;
}

}  // namespace

const MemoryCommandRow* FindMemoryCommand(int32_t code) {
    return FindRow([code](const MemoryCommandRow& row) { return row.code == code; });
}

uint8_t MemByte(const TMainForm& form, size_t index) {
    const size_t stored = std::min<size_t>(form.MemDataLen, form.MemData.size());
    return index < stored ? form.MemData[index] : 0;
}

CWHANDLE SelectedCard(const TMainForm& form) {
    if (form.SelectedReader < 0 || form.SelectedReader >= MaxReaders) return 0;
    return form.CardHandles[form.SelectedReader];
}

void RunReadForm(TMainForm& form, const ReadExecutor& row) {
    TMemo* log = form.*row.log;
    const int digits = row.digits;
    const uint32_t asked = row.fixedLength != 0 ? row.fixedLength : form.MemReadLen;
    log->Append(QString::fromLatin1(row.header));
    AppendPrefix(form, log, row.prefix);
    AppendAddress(form, log, digits);
    AppendReceiveLength(log, asked, digits);

    // A fixed-size read fills its bytes whatever the length; one byte more, as every read has.
    const size_t capacity = std::max<size_t>(asked, row.cardFills) + 1;
    std::vector<uint8_t> data(capacity);
    std::vector<uint8_t> bits(row.rows == ReadRows::WithProtectBits ? capacity : 0);
    uint32_t length = asked;
    form.Busy = 1;
    const uint32_t code =
        row.call(form, data.data(), bits.empty() ? nullptr : bits.data(), &length);
    AppendOutcome(log, row.operation, code);
    if (code == 0) {
        // A count above the one asked for is cut to it: the buffers hold no more than that.
        AppendReceived(log, row, digits, data.data(), bits.data(), std::min(length, asked));
    }
    log->Append(ClosingLine);
    form.Busy = 0;
}

void RunWriteForm(TMainForm& form, const PlainExecutor& row) {
    const size_t stored = std::min<size_t>(form.MemDataLen, form.MemData.size());
    const QString data = HexText(form.MemData.data(), stored);
    RunPlainForm(form, row, [&form, &data](TMemo* log, int digits) {
        AppendAddress(form, log, digits);
        log->Append("     Send Data (0x" + IntToHex(form.MemDataLen, digits) + " bytes) : " + data);
    });
}

void RunVerificationForm(TMainForm& form, const PlainExecutor& row) {
    // The count of code bytes only; the code itself is never shown.
    RunPlainForm(form, row, [&form](TMemo* log, int digits) {
        log->Append("     Verification Codes (0x" + IntToHex(form.MemDataLen, digits) +
                    " bytes) : ");
    });
}

void RunParameterForm(TMainForm& form, const PlainExecutor& row) {
    RunPlainForm(form, row, [&form](TMemo* log, int digits) {
        AppendAddress(form, log, digits);
        AppendReceiveLength(log, form.MemReadLen, digits);
    });
}

void TMainForm::RunMemoryCommand() {
    const MemoryCommandRow* row = FindMemoryCommand(MemoryCommand);
    if (row != nullptr) (this->*row->executor)();
}

void TMainForm::OpenMemoryCommand(int32_t code, const QString& caption, const char* dataLabel) {
    MemoryCommand = code;
    if (MemDataDlg == nullptr) return;
    MemDataDlg->SetCaption(caption);
    if (dataLabel != nullptr) MemDataDlg->Label2->SetCaption(QString::fromLatin1(dataLabel));
    MemDataDlg->ResetFields();
    MemDataDlg->SetRangesForCommand();
    if (const MemoryCommandRow* row = FindMemoryCommand(code)) MemDataDlg->SetLayout(row->layout);
    MemDataDlg->Show();
    SetEnabled(false);
}

void TMainForm::OpenMemoryCommandOf(TBitBtn* TMainForm::*button) {
    if (const MemoryCommandRow* row =
            FindRow([button](const MemoryCommandRow& r) { return r.button == button; }))
        OpenMemoryCommand(row->code, row->dialogCaption, row->dataLabel);
}

MemoryPage BuildMemoryPage(TMainForm& form, TTabSheet* page, const MemoryPageParts& parts) {
    MemoryPage built{};
    QWidget* buttonParent = page;
    if (parts.buttonPanel != nullptr) {
        built.buttonPanel = new TPanel(page, parts.buttonPanel);
        built.buttonPanel->setFrameStyle(QFrame::NoFrame);
        built.buttonPanel->setGeometry(0, 0, LogLeft + LogWidth + 8, PanelHeight);
        buttonParent = built.buttonPanel;
    }
    QWidget* previous = nullptr;
    int left = 4;
    for (const MemoryCommandRow& row : parts.commands) {
        TBitBtn* button = new TBitBtn(buttonParent, row.name, row.caption);
        button->SetHint(row.hint);
        button->setGeometry(left, ButtonTop, parts.buttonWidth, ButtonHeight);
        left += parts.buttonWidth + 1;
        const auto click = row.click;
        button->OnClick = [&form, click] { (form.*click)(); };
        form.*row.button = button;
        if (previous != nullptr) QWidget::setTabOrder(previous, button);
        previous = button;
    }

    built.separator = new TPanel(page, parts.separator);
    built.separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    built.separator->setGeometry(LogLeft, PanelHeight, LogWidth, 2);

    built.responseLabel = new TLabel(page, parts.responseLabel, "Response :");
    built.responseLabel->setGeometry(LogLeft, 64, 120, 18);

    built.log = new TMemo(page, parts.log);
    built.log->SetFixedPitch();
    built.log->SetColors(clWhite, clTeal);
    built.log->setReadOnly(false);
    built.log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    built.log->setGeometry(LogLeft, 84, LogWidth, 250);

    built.clear = new TBitBtn(page, parts.clear, parts.clearCaption);
    built.clear->setIcon(StandardGlyph(QStyle::SP_DialogResetButton));
    built.clear->setGeometry(LogLeft, 338, LogWidth, 32);

    if (previous != nullptr) QWidget::setTabOrder(previous, built.log);
    QWidget::setTabOrder(built.log, built.clear);
    return built;
}
