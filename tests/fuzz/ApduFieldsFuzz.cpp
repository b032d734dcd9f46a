// The seven APDU entry fields of the "CPU card" page and of the SAM page set to any text, the
// command parsed, and (CPU card page) sent to a card library whose result, response and
// response length are any value. The parse is checked against a model written here; a failed
// exchange must say so.
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "ApduConsole.h"
#include "ConsoleFuzz.h"
#include "FuzzInput.h"

namespace {

using cwrec::Ord;

int DigitOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The parse as the page's rules say it, from the texts the fields hold.
std::optional<std::vector<uint8_t>> ModelParse(const std::array<QByteArray, 7>& texts,
                                               apdu::Overlong overlong) {
    std::vector<uint8_t> command;
    for (int i = 0; i < 4; ++i)
        if (texts[i].isEmpty()) return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        const int high = DigitOf(texts[i][0]);
        const int low = texts[i].size() > 1 ? DigitOf(texts[i][1]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        command.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    for (int i = 4; i < 7; ++i) {
        QByteArray text = texts[i];
        if (i != 5 && text.size() > apdu::LengthFieldArea) {
            if (overlong == apdu::Overlong::Refuse) return std::nullopt;
            text.truncate(apdu::LengthFieldArea);
        }
        const qsizetype pairs = text.size() / 2;
        if (static_cast<qsizetype>(command.size()) + pairs > apdu::CommandCapacity)
            return std::nullopt;
        for (qsizetype k = 0; k < pairs; ++k) {
            const int high = DigitOf(text[2 * k]);
            const int low = DigitOf(text[2 * k + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            command.push_back(static_cast<uint8_t>(high * 16 + low));
        }
    }
    return command;
}

using FieldSet = std::array<TMaskEdit*, 7>;

std::array<QByteArray, 7> SetFields(const FieldSet& fields, FuzzInput& in) {
    std::array<QByteArray, 7> texts;
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i]->SetText(consolefuzz::TextOf(in.Until('\n')));
        texts[i] = fields[i]->Text().toLatin1();
    }
    return texts;
}

void CheckParse(const std::array<QByteArray, 7>& texts, apdu::Overlong overlong, bool ok,
                const uint8_t* command, int32_t count) {
    const auto expected = ModelParse(texts, overlong);
    FUZZ_CHECK(ok == expected.has_value());
    FUZZ_CHECK(consolefuzz::Boxes().boxes.size() == (ok ? 0u : 1u));
    if (ok) {
        FUZZ_CHECK(count == static_cast<int32_t>(expected->size()));
        FUZZ_CHECK(std::equal(expected->begin(), expected->end(), command));
    }
}

// The CPU card page's exchange: the log block must tell the outcome the library gave.
void CheckExchange(FuzzInput& in) {
    const uint32_t code = in.Bool() ? 0 : in.U32();
    cwrec::script().nextResults[Ord::Transmit] = {code};
    cwrec::script().response = in.Bytes(1100);
    cwrec::script().deliveredLength.clear();
    if (in.Bool()) cwrec::script().deliveredLength[Ord::Transmit] = in.Bool() ? in.U16() : in.U32();
    MainForm->ScardRespon->Clear();
    consolefuzz::Boxes().Clear();
    uint8_t command[apdu::CommandCapacity];
    int32_t count = 0;
    if (!MainForm->ParseApduFields(command, &count)) return;
    consolefuzz::Boxes().Clear();
    MainForm->SCardSendClick();
    const QStringList lines = MainForm->ScardRespon->Lines();
    FUZZ_CHECK(lines.size() >= 4);
    FUZZ_CHECK(lines[1].size() == 3 * count);
    FUZZ_CHECK(lines.back() == QString(12, QLatin1Char(' ')));
    if (code != 0) {
        FUZZ_CHECK(lines.size() == 4);
        FUZZ_CHECK(lines[2].startsWith("Send Data Fail, return code=0x"));
        FUZZ_CHECK(consolefuzz::Boxes().boxes.size() == 1u);
        return;
    }
    FUZZ_CHECK(consolefuzz::Boxes().boxes.empty());
    FUZZ_CHECK(lines[2] == "Send Data Success");
    bool read = false;
    const uint32_t shown = lines[3].mid(18, 4).toUInt(&read, 16);
    FUZZ_CHECK(read);
    FUZZ_CHECK(shown <= apdu::ResponseCapacity);
    FUZZ_CHECK(lines.size() == static_cast<qsizetype>(4 + shown / 16 + 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    consolefuzz::StartOnce(CW_PROTOCOL_T1);
    FuzzInput in(data, size);
    const uint8_t flags = in.Byte();
    consolefuzz::Forget();
    uint8_t command[apdu::CommandCapacity];
    int32_t count = -1;
    if (flags & 1) {
        const FieldSet fields = {MainForm->SAMCLA, MainForm->SAMINS, MainForm->SAMP1,
                                 MainForm->SAMP2,  MainForm->SAMLc,  MainForm->SAMData,
                                 MainForm->SAMLe};
        const auto texts = SetFields(fields, in);
        consolefuzz::Boxes().Clear();
        const bool ok = MainForm->ParseSAMApduFields(command, &count);
        CheckParse(texts, apdu::Overlong::Refuse, ok, command, count);
    } else {
        if (flags & 2)
            MainForm->SetT0Layout();
        else
            MainForm->SetT1Layout();
        const FieldSet fields = {MainForm->CLA, MainForm->INS,  MainForm->P1, MainForm->P2,
                                 MainForm->Lc,  MainForm->DATA, MainForm->Le};
        const auto texts = SetFields(fields, in);
        consolefuzz::Boxes().Clear();
        const bool ok = MainForm->ParseApduFields(command, &count);
        CheckParse(texts, apdu::Overlong::Cut, ok, command, count);
        if (ok) CheckExchange(in);
    }
    consolefuzz::Forget();
    return 0;
}
