// Reader listing, card connection and card tracking of the selected reader.
#include <cstdlib>
#include <cstring>

#include "CardStatusForm.h"
#include "SelectForm.h"
#include "ShowBox.h"
#include "ZeroAlloc.h"
#include "ZorForm.h"

namespace {

constexpr uint32_t CardInReader = CW_STATE_PRESENT;
constexpr int ReaderCaptionSize = 128;  // "Reader Name: " + name + terminator
const QString ReaderNamePrefix = QStringLiteral("Reader Name: ");
// The list block gets two zero bytes beyond what the library reports, so the walk always
// ends on an empty name inside it, whatever the library wrote.
constexpr uint32_t NamesGuard = 2;

void ShowTrackingPicture(bool insert) {
    if (CardStatusDlg == nullptr) return;
    CardStatusDlg->ImgInsertCard->setVisible(insert);
    CardStatusDlg->ImgEjectCard->setVisible(!insert);
    // Not TForm::Show: that activates the window, and the main window must keep the input.
    CardStatusDlg->show();
}

void HideTracking() {
    if (CardStatusDlg != nullptr) CardStatusDlg->Hide();
}

}  // namespace

void* TMainForm::ZeroAlloc(uint32_t size) {
    return AllocateZeroed(size);
}

bool TMainForm::HasSelectedReader() const {
    return SelectedReader >= 0 && static_cast<uint32_t>(SelectedReader) < ReaderCount;
}

QString TMainForm::ReaderNameCaption(int reader) const {
    if (reader < 0 || static_cast<uint32_t>(reader) >= ReaderCount) return ReaderNamePrefix;
    // The caption is a 128-byte text: longer names are cut to the 114 characters that fit.
    const qsizetype room = ReaderCaptionSize - 1 - ReaderNamePrefix.size();
    return ReaderNamePrefix + QString::fromLatin1(ReaderStates[reader].szReader).left(room);
}

bool TMainForm::InitReaders() {
    ContextHandle = 0;
    if (CwEstablishContext(0, nullptr, nullptr, &ContextHandle) != 0) {
        ShowBox("Establish Context Fail!");
        return false;
    }
    if (CwListReaders(ContextHandle, nullptr, nullptr, &ReaderNamesLength) != 0) {
        ShowBox("SCardListReaders Fail!");
        return false;
    }
    std::free(ReaderNames);
    ReaderNames = nullptr;
    const uint32_t reported = ReaderNamesLength;
    if (reported <= UINT32_MAX - NamesGuard)
        ReaderNames = static_cast<char*>(ZeroAlloc(reported + NamesGuard));
    std::memset(ReaderStates, 0, sizeof ReaderStates);
    ReaderCount = 0;
    if (ReaderNames == nullptr) {
        ShowBox("Not Enough Memory For The Reader List!");
        return false;
    }
    if (CwListReaders(ContextHandle, nullptr, ReaderNames, &ReaderNamesLength) != 0) {
        ShowBox("SCardListReaders Fail!");
        return false;
    }
    // Walk no further than the block that was allocated, whatever length came back.
    const size_t blockSize = size_t(reported) + NamesGuard;
    size_t at = 0;
    while (at < blockSize && ReaderNames[at] != '\0' && ReaderCount < MaxReaders) {
        ReaderStates[ReaderCount].szReader = ReaderNames + at;
        ReaderStates[ReaderCount].dwCurrentState = 0;
        ++ReaderCount;
        at += std::strlen(ReaderNames + at) + 1;
    }
    SelectedReader = 0;
    WaitForCard = 1;
    CardPresent = 0;
    CardConnected = 0;
    Busy = 0;
    ScardRespon->Append("Initialize Success");
    return true;
}

void TMainForm::NoReaderFound() {}

bool TMainForm::RefreshCardStatus() {
    if (!HasSelectedReader()) return false;
    if (CwGetStatusChange(ContextHandle, CW_INFINITE, &ReaderStates[SelectedReader], 1) != 0)
        return false;
    if (ReaderStates[SelectedReader].dwEventState & CardInReader) {
        CardPresent = 1;
    } else {
        CardPresent = 0;
        CardConnected = 0;
    }
    return true;
}

bool TMainForm::ConnectCard() {
    if (ConnectRetries >= 3) return false;
    if (!HasSelectedReader()) return false;
    ConnectFailed = 0;
    CW_READERSTATE& state = ReaderStates[SelectedReader];
    CwGetStatusChange(ContextHandle, CW_INFINITE, &state, 1);
    if (!(state.dwEventState & CardInReader)) {
        CardPresent = 0;
        return false;
    }
    if (CwConnect(ContextHandle, state.szReader, CW_SHARE_SHARED, CW_PROTOCOL_T0 | CW_PROTOCOL_T1,
                  &CardHandles[SelectedReader], &ActiveProtocols[SelectedReader]) == 0) {
        CardPresent = 1;
        CardConnected = 1;
        return true;
    }
    ConnectFailed = 1;
    return false;
}

bool TMainForm::DisconnectCard() {
    if (!HasSelectedReader()) return false;
    const uint32_t code = CwDisconnect(CardHandles[SelectedReader], CW_EJECT_CARD);
    if (code != 0) {
        ScardRespon->Append("Disconnect Card Fail, return code=0x" + IntToHex(code, 16));
        ScardRespon->Append("");
        return false;
    }
    ScardRespon->Append("Disconnect Card Success");
    ScardRespon->Append("");
    CardConnected = 0;
    WaitForCard = 0;
    return true;
}

bool TMainForm::ReleaseContext() {
    return CwReleaseContext(ContextHandle) == 0;
}

void TMainForm::LogConnectSuccess() {
    ConnectBtn->setEnabled(false);
    DisconnectButton->setEnabled(true);
    ScardRespon->Append("Connect Success");
    ScardRespon->Append("");
}

void TMainForm::ApplyProtocolByBit() {
    const uint32_t protocol = ActiveProtocols[SelectedReader];
    if (protocol & CW_PROTOCOL_T0) {
        Protocol->SetCaption("T=0");
        PageCtrl->SetActivePage(SCardSheet);
        CLA->setFocus();
        SetT0Layout();
    } else if (protocol & CW_PROTOCOL_T1) {
        Protocol->SetCaption("T=1");
        PageCtrl->SetActivePage(SCardSheet);
        CLA->setFocus();
        SetT1Layout();
    } else if (protocol == CW_PROTOCOL_MEMORY) {
        Protocol->SetCaption("Memory Card");
    } else {
        Protocol->SetCaption("");
    }
}

void TMainForm::ApplyProtocolByValue() {
    switch (ActiveProtocols[SelectedReader]) {
        case CW_PROTOCOL_T0:
            Protocol->SetCaption("T0");
            SetT0Layout();
            PageCtrl->SetActivePage(SCardSheet);
            break;
        case CW_PROTOCOL_T1:
            Protocol->SetCaption("T1");
            SetT1Layout();
            PageCtrl->SetActivePage(SCardSheet);
            break;
        case CW_PROTOCOL_MEMORY:
            Protocol->SetCaption("Memory Card");
            break;
        default:
            Protocol->SetCaption("");
            break;
    }
}

void TMainForm::ConnectTimerTimer() {
    // No listed reader: nothing to track.
    if (!HasSelectedReader()) return;
    RefreshCardStatus();
    if (WaitForCard == 1) {
        if (CardPresent == 0) {
            ShowTrackingPicture(true);
            ConnectRetries = 0;
        } else {
            HideTracking();
        }
        if (CardConnected == 1) return;
        if (ConnectCard()) {
            ConnectRetries = 0;
            LogConnectSuccess();
            ApplyProtocolByBit();
        } else if (ConnectFailed == 1 && ConnectRetries < 3) {
            ScardRespon->Append("Connect Fail");
            ++ConnectRetries;
        }
        return;
    }
    ConnectRetries = 0;
    if (CardPresent == 0) {
        WaitForCard = 1;
        ConnectBtn->setEnabled(true);
        HideTracking();
    } else {
        ShowTrackingPicture(false);
    }
}

void TMainForm::ConnectBtnClick() {
    RefreshCardStatus();
    if (!AutoConnect->Checked()) WaitForCard = 1;
    if (WaitForCard != 1 || CardConnected == 1) return;
    if (ConnectCard()) {
        LogConnectSuccess();
        ApplyProtocolByValue();
    } else if (ConnectFailed == 1) {
        ScardRespon->Append("Connect Fail");
        ScardRespon->Append("");
    }
}

void TMainForm::DisconnectButtonClick() {
    if (CardConnected == 0) return;
    DisconnectCard();
    DisconnectButton->setEnabled(false);
    ConnectBtn->setEnabled(true);
}

void TMainForm::GetRdrTypeClick() {
    if (!HasSelectedReader()) {
        ShowMessage("No Reader Found");
        return;
    }
    ReaderTypeLength = 16;
    const uint32_t code =
        CwGetReaderType(CardHandles[SelectedReader], ReaderType, &ReaderTypeLength);
    if (code != 0) {
        ShowMessage("Get Reader Type Fail,return code=0x" + IntToHex(code, 16));
        return;
    }
    // At most the 16 bytes offered, whatever length came back.
    if (ReaderTypeLength > 16) ReaderTypeLength = 16;
    ReaderType[ReaderTypeLength] = 0;
    ShowMessage("Reader Type : " + QString::fromLatin1(reinterpret_cast<const char*>(ReaderType)));
}

void TMainForm::SelectBtnClick() {
    ConnectTimer->SetEnabled(false);
    HideTracking();
    SelectDlg->Show();
    SetEnabled(false);
}

void TMainForm::AutoConnectClick() {
    AutoConnect->SetChecked(!AutoConnect->Checked());
    ConnectTimer->SetEnabled(AutoConnect->Checked());
    if (CardStatusDlg != nullptr && CardStatusDlg->Visible()) CardStatusDlg->Hide();
}

void TMainForm::PageCtrlChange() {
    if (PageCtrl->ActivePage() == VantuSheet1) {
        ConnectTimer->SetEnabled(false);
        HideTracking();
    } else if (AutoConnect->Checked()) {
        ConnectTimer->SetEnabled(true);
    }
}
