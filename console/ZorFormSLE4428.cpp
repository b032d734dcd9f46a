// The "SLE4418/4428" page: main memory with and without protect bits, and the PSC verification.
#include "MemoryCommands.h"

namespace {

using M = TMainForm;
using EF = ExecutorForm;
using DL = DialogLayout;

// The page's commands, in the order of its buttons.
constexpr MemoryCommandRow Commands[] = {
    {8, &M::SLE4428ReadM, "SLE4428ReadM", "Read &Memory", "Read Memory", &M::SLE4428ReadMClick,
     "SLE4428 Read Main Memory", nullptr, EF::Read, DL::AddressLength, 0, 1023, 1, 1024,
     &M::SLE4428ReadMain},
    {9, &M::SLE4428ReadP, "SLE4428ReadP", "  Read Mem && &P ", "Read Memory with Protect bit",
     &M::SLE4428ReadPClick, "SLE4428 Read Memory with Protect Bit", nullptr, EF::Read,
     DL::AddressLength, 0, 1023, 1, 1024, &M::SLE4428ReadProtectBit},
    {10, &M::SLE4428WriteM, "SLE4428WriteM", "&Write Memory", "Write Memory",
     &M::SLE4428WriteMClick, "SLE4428 Write Main Memory", "Data to Send", EF::Write,
     DL::AddressLengthData, 0, 1023, 1, 1024, &M::SLE4428WriteMain},
    {11, &M::SLE4428WriteP, "SLE4428WriteP", "  Write M&em && P", "Write Memory with Protect bit",
     &M::SLE4428WritePClick, "SLE4428 Write Memory with Protect Bit", "Data to Send", EF::Write,
     DL::AddressLengthData, 0, 1023, 1, 1024, &M::SLE4428WriteProtectBit},
    {12, &M::SLE4428WritePB, "SLE4428WritePB", "Wri&te Protect bit",
     "Write Protect Bit with data comparison", &M::SLE4428WritePBClick,
     "SLE4428 Write Protect Bit with Data Comparision", "Data to Send", EF::Write,
     DL::AddressLengthData, 0, 1023, 1, 1024, &M::SLE4428WritePBCompare},
    {13, &M::SLE4428PSC, "SLE4428PSC", "PSC &Verify", "PSC Verification only for SLE4428",
     &M::SLE4428PSCClick, "SLE4428 PSC Verification", "Data to Comp", EF::Verification,
     DL::MaskedCode, 0, 0, 2, 2, &M::SLE4428VerifyPSC},
};

constexpr MemoryPageParts Parts = {
    Commands, 128, "Panel6", "Panel5", "Label5", "SLE4428Respon", "SLE4428Clear", "&Clear",
};

constexpr ReadExecutor ReadMain = {
    &M::SLE4428Respon,
    "SLE4418/4428 Read Main Memory :",
    "SLE4418/4428 Read Main Memory",
    3,
    0,
    0,
    ReadRows::Rows16,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t* length) {
        return CwSLE4428ReadMain(SelectedCard(f), data, f.MemStartAddr, length);
    },
};

constexpr ReadExecutor ReadProtectBit = {
    &M::SLE4428Respon,
    "SLE4418/4428 Read Memory With Protect Bit:",
    "SLE4418/4428 Read Main Memory With Protect Bit",
    3,
    0,
    0,
    ReadRows::WithProtectBits,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t* protectBits, uint32_t* length) {
        return CwSLE4428ReadWithProtect(SelectedCard(f), data, protectBits, f.MemStartAddr, length);
    },
};

constexpr PlainExecutor WriteMain = {
    &M::SLE4428Respon,
    "SLE4418/4428 Write Main Memory :",
    "SLE4418/4428 Write Main Memory",
    3,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4428WriteMain(SelectedCard(f), f.MemData.data(), f.MemStartAddr, f.MemDataLen);
    },
};

constexpr PlainExecutor WriteProtectBit = {
    &M::SLE4428Respon,
    "SLE4418/4428 Write Memory With Protect Bit:",
    "SLE4418/4428 Write Memory With Protect Bit",
    3,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4428WriteWithProtect(SelectedCard(f), f.MemData.data(), f.MemStartAddr,
                                         f.MemDataLen);
    },
};

constexpr PlainExecutor WritePBCompare = {
    &M::SLE4428Respon,
    "SLE4418/4428 Write Protect Bit With Data Comparision:",
    "SLE4418/4428 Write Protect Bit With Data Comparision",
    3,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4428WriteProtectCompare(SelectedCard(f), f.MemData.data(), f.MemStartAddr,
                                            f.MemDataLen);
    },
};

constexpr PlainExecutor VerifyPSC = {
    &M::SLE4428Respon,
    "SLE4428 PSC Verification :",
    "SLE4428 PSC Verification",
    2,
    PrefixLines::None,
    [](const M& f) { return CwSLE4428Verify(SelectedCard(f), MemByte(f, 0), MemByte(f, 1)); },
};

}  // namespace

constinit const MemoryCommands SLE4428Commands = Commands;

void TMainForm::BuildSLE4428Page() {
    const MemoryPage page = BuildMemoryPage(*this, SLE4428Sheet, Parts);
    Panel6 = page.buttonPanel;
    Panel5 = page.separator;
    Label5 = page.responseLabel;
    SLE4428Respon = page.log;
    SLE4428Clear = page.clear;
    SLE4428Clear->OnClick = [this] { SLE4428ClearClick(); };
}

void TMainForm::SLE4428ReadMClick() {
    OpenMemoryCommandOf(&M::SLE4428ReadM);
}
void TMainForm::SLE4428ReadPClick() {
    OpenMemoryCommandOf(&M::SLE4428ReadP);
}
void TMainForm::SLE4428WriteMClick() {
    OpenMemoryCommandOf(&M::SLE4428WriteM);
}
void TMainForm::SLE4428WritePClick() {
    OpenMemoryCommandOf(&M::SLE4428WriteP);
}
void TMainForm::SLE4428WritePBClick() {
    OpenMemoryCommandOf(&M::SLE4428WritePB);
}
void TMainForm::SLE4428PSCClick() {
    OpenMemoryCommandOf(&M::SLE4428PSC);
}

void TMainForm::SLE4428ClearClick() {
    SLE4428Respon->Clear();
}

void TMainForm::SLE4428ReadMain() {
    RunReadForm(*this, ReadMain);
}
void TMainForm::SLE4428ReadProtectBit() {
    RunReadForm(*this, ReadProtectBit);
}
void TMainForm::SLE4428WriteMain() {
    RunWriteForm(*this, WriteMain);
}
void TMainForm::SLE4428WriteProtectBit() {
    RunWriteForm(*this, WriteProtectBit);
}
void TMainForm::SLE4428WritePBCompare() {
    RunWriteForm(*this, WritePBCompare);
}
void TMainForm::SLE4428VerifyPSC() {
    RunVerificationForm(*this, VerifyPSC);
}
