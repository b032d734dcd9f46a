// The "SLE4404" page: memory and user memory, erase, and the user and memory code verifications.
#include "MemoryCommands.h"

namespace {

using M = TMainForm;
using EF = ExecutorForm;
using DL = DialogLayout;

// The page's commands, in the order of its buttons.
constexpr MemoryCommandRow Commands[] = {
    {14, &M::SLE4404ReadM, "SLE4404ReadM", "Read &Memory", "Read Memory", &M::SLE4404ReadMClick,
     "SLE4404 Read Memory", nullptr, EF::Read, DL::AddressLength, 0, 50, 1, 51,
     &M::SLE4404ReadMemory},
    {15, &M::SLE4404ReadU, "SLE4404ReadU", "Read &U Mem", "Read User Memory", &M::SLE4404ReadUClick,
     "SLE4404 Read User Memory", nullptr, EF::Read, DL::AddressLength, 0, 25, 1, 26,
     &M::SLE4404ReadUser},
    {16, &M::SLE4404WriteM, "SLE4404WriteM", "&Write Memory", "Write Memory",
     &M::SLE4404WriteMClick, "SLE4404 Write Memory", "Data to Send", EF::Write,
     DL::AddressLengthData, 0, 50, 1, 51, &M::SLE4404WriteMemory},
    {17, &M::SLE4404WriteU, "SLE4404WriteU", "Wri&te U Mem", "Write User Memory",
     &M::SLE4404WriteUClick, "SLE4404 Write User Memory", "Data to Send", EF::Write,
     DL::AddressLengthData, 0, 25, 1, 26, &M::SLE4404WriteUser},
    {18, &M::SLE4404EraseM, "SLE4404EraseM", "&Erase Memory", "Erase Memory",
     &M::SLE4404EraseMClick, "SLE4404 Erase Memory", nullptr, EF::Parameter, DL::AddressLength, 0,
     50, 1, 51, &M::SLE4404Erase},
    {19, &M::SLE4404VerifyU, "SLE4404VerifyU", "U Code &Verify", "User Code Verification",
     &M::SLE4404VerifyUClick, "SLE4404 User Code Verification", "Data to Comp", EF::Verification,
     DL::MaskedCode, 0, 0, 2, 2, &M::SLE4404VerifyUserCode},
    {20, &M::SLE4404VerifyM, "SLE4404VerifyM", "M Code Veri&fy", "Memory Code Verification",
     &M::SLE4404VerifyMClick, "SLE4404 Memory Code Verification", "Data to Comp", EF::Verification,
     DL::MaskedCode, 0, 0, 4, 4, &M::SLE4404VerifyMemoryCode},
};

constexpr MemoryPageParts Parts = {
    Commands, 111, "Panel8", "Panel7", "Label14", "SLE4404Respon", "SLE4404Clear", "Clear",
};

constexpr ReadExecutor ReadMemory = {
    &M::SLE4404Respon,
    "SLE4404 Read Memory :",
    "SLE4404 Read Memory",
    3,
    0,
    0,
    ReadRows::Rows16,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t* length) {
        return CwSLE4404ReadMemory(SelectedCard(f), data, f.MemStartAddr, length);
    },
};

constexpr ReadExecutor ReadUser = {
    &M::SLE4404Respon,
    "SLE4404 Read User Memory :",
    "SLE4404 Read User Memory",
    3,
    0,
    0,
    ReadRows::Rows16,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t* length) {
        return CwSLE4404ReadUser(SelectedCard(f), data, f.MemStartAddr, length);
    },
};

constexpr PlainExecutor WriteMemory = {
    &M::SLE4404Respon,
    "SLE4404 Write Memory :",
    "SLE4404 Write Memory",
    3,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4404WriteMemory(SelectedCard(f), f.MemData.data(), f.MemStartAddr,
                                    f.MemDataLen);
    },
};

constexpr PlainExecutor WriteUser = {
    &M::SLE4404Respon,
    "SLE4404 Write User Memory :",
    "SLE4404 Write User Memory",
    3,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4404WriteUser(SelectedCard(f), f.MemData.data(), f.MemStartAddr, f.MemDataLen);
    },
};

constexpr PlainExecutor Erase = {
    &M::SLE4404Respon,
    "SLE4404 Erase Memory :",
    "SLE4404 Erase Memory",
    3,
    PrefixLines::None,
    [](const M& f) { return CwSLE4404Erase(SelectedCard(f), f.MemStartAddr, f.MemReadLen); },
};

constexpr PlainExecutor VerifyUserCode = {
    &M::SLE4404Respon,
    "SLE4404 User Code Verification :",
    "SLE4404 User Code Verify",
    2,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4404VerifyUserCode(SelectedCard(f), MemByte(f, 0), MemByte(f, 1));
    },
};

constexpr PlainExecutor VerifyMemoryCode = {
    &M::SLE4404Respon,
    "SLE4404 Memory Code Verification :",
    "SLE4404 Memory Code Verify",
    2,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4404VerifyMemoryCode(SelectedCard(f), MemByte(f, 0), MemByte(f, 1),
                                         MemByte(f, 2), MemByte(f, 3));
    },
};

}  // namespace

constinit const MemoryCommands SLE4404Commands = Commands;

void TMainForm::BuildSLE4404Page() {
    const MemoryPage page = BuildMemoryPage(*this, SLE4404, Parts);
    Panel8 = page.buttonPanel;
    Panel7 = page.separator;
    Label14 = page.responseLabel;
    SLE4404Respon = page.log;
    SLE4404Clear = page.clear;
    SLE4404Clear->OnClick = [this] { SLE4404ClearClick(); };
}

void TMainForm::SLE4404ReadMClick() {
    OpenMemoryCommandOf(&M::SLE4404ReadM);
}
void TMainForm::SLE4404ReadUClick() {
    OpenMemoryCommandOf(&M::SLE4404ReadU);
}
void TMainForm::SLE4404WriteMClick() {
    OpenMemoryCommandOf(&M::SLE4404WriteM);
}
void TMainForm::SLE4404WriteUClick() {
    OpenMemoryCommandOf(&M::SLE4404WriteU);
}
void TMainForm::SLE4404EraseMClick() {
    OpenMemoryCommandOf(&M::SLE4404EraseM);
}
void TMainForm::SLE4404VerifyUClick() {
    OpenMemoryCommandOf(&M::SLE4404VerifyU);
}
void TMainForm::SLE4404VerifyMClick() {
    OpenMemoryCommandOf(&M::SLE4404VerifyM);
}

void TMainForm::SLE4404ClearClick() {
    SLE4404Respon->Clear();
}

void TMainForm::SLE4404ReadMemory() {
    RunReadForm(*this, ReadMemory);
}
void TMainForm::SLE4404ReadUser() {
    RunReadForm(*this, ReadUser);
}
void TMainForm::SLE4404WriteMemory() {
    RunWriteForm(*this, WriteMemory);
}
void TMainForm::SLE4404WriteUser() {
    RunWriteForm(*this, WriteUser);
}
void TMainForm::SLE4404Erase() {
    RunParameterForm(*this, Erase);
}
void TMainForm::SLE4404VerifyUserCode() {
    RunVerificationForm(*this, VerifyUserCode);
}
void TMainForm::SLE4404VerifyMemoryCode() {
    RunVerificationForm(*this, VerifyMemoryCode);
}
