// The "MSR(Vantu340)" page: arm the stripe reader of the selected reader, poll the waiting read
// on MsrTimer, show the three tracks in hexadecimal and disable reading.
#include <algorithm>
#include <iterator>

#include "HexText.h"
#include "ZorForm.h"

namespace {

constexpr TColor MsrBackground = 16744576;  // BGR 0xFF8080: a light blue
constexpr uint32_t RowBytes = 32;
const QString RowIndent(4, QLatin1Char(' '));
const QString ClosingLine(12, QLatin1Char(' '));

struct TrackRow {
    uint8_t (MSR_Data::*data)[256];
    uint32_t MSR_Data::*length;
    const char* header;
};

constexpr TrackRow Tracks[] = {
    {&MSR_Data::Track1Data, &MSR_Data::Track1Length, "  Track01 : (0x"},
    {&MSR_Data::Track2Data, &MSR_Data::Track2Length, "  Track02 : (0x"},
    {&MSR_Data::Track3Data, &MSR_Data::Track3Length, "  Track03 : (0x"},
};

QString FailLine(const char* text, uint32_t code) {
    return QString::fromLatin1(text) + IntToHex(code, 16);
}

void AppendRow(TMemo* log, const uint8_t* bytes, uint32_t count) {
    log->Append(RowIndent +
                QString::fromStdString(BytesToHexText(bytes, static_cast<int32_t>(count))));
}

void AppendTrack(TMemo* log, const MSR_Data& record, const TrackRow& track) {
    const uint32_t length = record.*track.length;
    log->Append(QString::fromLatin1(track.header) + IntToHex(length, 4) + " bytes) : ");
    // The library never reports more than 255 bytes; a larger length must not read past the
    // track's own field.
    const uint8_t* data = record.*track.data;
    const uint32_t shown = std::min<uint32_t>(length, sizeof(record.*track.data));
    for (uint32_t offset = 0; offset + RowBytes <= shown; offset += RowBytes)
        AppendRow(log, data + offset, RowBytes);
    if (shown % RowBytes != 0) AppendRow(log, data + shown - shown % RowBytes, shown % RowBytes);
}

}  // namespace

void TMainForm::BuildMsrPage() {
    QWidget* page = VantuSheet1;
    BitBtnReadMSR = new TBitBtn(page, "BitBtnReadMSR", "Start Reading &MSR");
    BitBtnReadMSR->SetBold(true);
    BitBtnReadMSR->setGeometry(12, 12, 200, 40);
    BitBtnDisableReadMSR = new TBitBtn(page, "BitBtnDisableReadMSR", "Dis&able Reading MSR");
    BitBtnDisableReadMSR->setGeometry(224, 12, 200, 40);

    MsrRespon = new TMemo(page, "MsrRespon");
    MsrRespon->SetFixedPitch();
    MsrRespon->SetColors(clWhite, MsrBackground);
    MsrRespon->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MsrRespon->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MsrRespon->setLineWrapMode(QPlainTextEdit::NoWrap);
    MsrRespon->setGeometry(12, 64, 672, 300);

    // The form's one Escape target stays the Disconnect button of the button bar, which comes
    // first among the window's cancel buttons.
    BitBtnMSRClear = new TBitBtn(page, "BitBtnMSRClear", "&C&lear");
    BitBtnMSRClear->setGeometry(700, 328, 90, 36);

    QWidget* order[] = {BitBtnReadMSR, BitBtnDisableReadMSR, MsrRespon, BitBtnMSRClear};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    BitBtnReadMSR->OnClick = [this] { BitBtnReadMSRClick(); };
    BitBtnDisableReadMSR->OnClick = [this] { BitBtnDisableReadMSRClick(); };
    BitBtnMSRClear->OnClick = [this] { BitBtnMSRClearClick(); };
    MsrTimer->OnTimer = [this] { MsrTimerTimer(); };
}

void TMainForm::BitBtnReadMSRClick() {
    StartReadMSR();
}

void TMainForm::BitBtnDisableReadMSRClick() {
    DisableReadMSR();
}

void TMainForm::BitBtnMSRClearClick() {
    MsrRespon->Clear();
}

void TMainForm::StartReadMSR() {
    uint32_t code = ZorOpenMSR(ReaderStates[SelectedReader].szReader, &MSRHandles[SelectedReader]);
    if (code != SCARD_S_SUCCESS) {
        MsrRespon->Append(FailLine("Open MSR Fail : ", code));
        return;
    }
    MsrRespon->Append("Open MSR Success");

    code = ZorReadMSR(MSRHandles[SelectedReader], &MSRRecords[SelectedReader], 0);
    if (code == SCARD_S_SUCCESS) {
        ShowMSRData();
        ZorCloseMSR(MSRHandles[SelectedReader]);
    } else if (code == ZOR_W_WAIT_FOR_SWIPE) {
        MsrRespon->Append("Wait for Swiping MSR.........");
        MsrTimer->SetEnabled(true);
    } else {
        MsrRespon->Append(FailLine("Read MSR Fail : ", code));
        ZorCloseMSR(MSRHandles[SelectedReader]);
    }
}

void TMainForm::MsrTimerTimer() {
    const uint32_t code = ZorWaitForMSR(MSRHandles[SelectedReader], &MSRRecords[SelectedReader]);
    if (code == ZOR_W_WAIT_FOR_SWIPE) return;
    MsrTimer->SetEnabled(false);
    if (code == SCARD_S_SUCCESS)
        ShowMSRData();
    else
        MsrRespon->Append(FailLine("Swipe Card Fail : ", code));
    ZorCloseMSR(MSRHandles[SelectedReader]);
}

void TMainForm::DisableReadMSR() {
    MsrTimer->SetEnabled(false);
    ZorDisableMSR(MSRHandles[SelectedReader]);
    MsrRespon->Append("MSR Reading Disabled");
    ZorCloseMSR(MSRHandles[SelectedReader]);
}

void TMainForm::ShowMSRData() {
    const MSR_Data& record = MSRRecords[SelectedReader];
    MsrRespon->Append("Swipe Card Success: ");
    MsrRespon->Append(" MSR Data : ");
    for (const TrackRow& track : Tracks) AppendTrack(MsrRespon, record, track);
    MsrRespon->Append(ClosingLine);
}
