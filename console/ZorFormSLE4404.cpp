// The "SLE4404" page: memory and user memory, erase, and the user and memory code verifications.
#include <iterator>

#include "MemoryCommands.h"

namespace {

using M = TMainForm;

constexpr PageButtonRow Buttons[] = {
    {&M::SLE4404ReadM, "SLE4404ReadM", "Read &Memory", "Read Memory", &M::SLE4404ReadMClick},
    {&M::SLE4404ReadU, "SLE4404ReadU", "Read &U Mem", "Read User Memory", &M::SLE4404ReadUClick},
    {&M::SLE4404WriteM, "SLE4404WriteM", "&Write Memory", "Write Memory", &M::SLE4404WriteMClick},
    {&M::SLE4404WriteU, "SLE4404WriteU", "Wri&te U Mem", "Write User Memory",
     &M::SLE4404WriteUClick},
    {&M::SLE4404EraseM, "SLE4404EraseM", "&Erase Memory", "Erase Memory", &M::SLE4404EraseMClick},
    {&M::SLE4404VerifyU, "SLE4404VerifyU", "U Code &Verify", "User Code Verification",
     &M::SLE4404VerifyUClick},
    {&M::SLE4404VerifyM, "SLE4404VerifyM", "M Code Veri&fy", "Memory Code Verification",
     &M::SLE4404VerifyMClick},
};

constexpr MemoryPageParts Parts = {
    Buttons,         std::size(Buttons), 111,     "Panel8", "Panel7", "Label14",
    "SLE4404Respon", "SLE4404Clear",     "Clear",
};

constexpr ReadExecutor ReadMemory = {
    14,
    &M::SLE4404Respon,
    "SLE4404 Read Memory :",
    "SLE4404 Read Memory",
    0,
    0,
    ReadRows::Rows16,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t* length) {
        return CwSLE4404ReadMemory(SelectedCard(f), data, f.MemStartAddr, length);
    },
};

constexpr ReadExecutor ReadUser = {
    15,
    &M::SLE4404Respon,
    "SLE4404 Read User Memory :",
    "SLE4404 Read User Memory",
    0,
    0,
    ReadRows::Rows16,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t* length) {
        return CwSLE4404ReadUser(SelectedCard(f), data, f.MemStartAddr, length);
    },
};

constexpr PlainExecutor WriteMemory = {
    16,
    &M::SLE4404Respon,
    "SLE4404 Write Memory :",
    "SLE4404 Write Memory",
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4404WriteMemory(SelectedCard(f), f.MemData.data(), f.MemStartAddr,
                                    f.MemDataLen);
    },
};

constexpr PlainExecutor WriteUser = {
    17,
    &M::SLE4404Respon,
    "SLE4404 Write User Memory :",
    "SLE4404 Write User Memory",
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4404WriteUser(SelectedCard(f), f.MemData.data(), f.MemStartAddr, f.MemDataLen);
    },
};

constexpr PlainExecutor Erase = {
    18,
    &M::SLE4404Respon,
    "SLE4404 Erase Memory :",
    "SLE4404 Erase Memory",
    PrefixLines::None,
    [](const M& f) { return CwSLE4404Erase(SelectedCard(f), f.MemStartAddr, f.MemReadLen); },
};

constexpr PlainExecutor VerifyUserCode = {
    19,
    &M::SLE4404Respon,
    "SLE4404 User Code Verification :",
    "SLE4404 User Code Verify",
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4404VerifyUserCode(SelectedCard(f), MemByte(f, 0), MemByte(f, 1));
    },
};

constexpr PlainExecutor VerifyMemoryCode = {
    20,
    &M::SLE4404Respon,
    "SLE4404 Memory Code Verification :",
    "SLE4404 Memory Code Verify",
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4404VerifyMemoryCode(SelectedCard(f), MemByte(f, 0), MemByte(f, 1),
                                         MemByte(f, 2), MemByte(f, 3));
    },
};

}  // namespace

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
    OpenMemoryCommand(14, "SLE4404 Read Memory", nullptr);
}
void TMainForm::SLE4404ReadUClick() {
    OpenMemoryCommand(15, "SLE4404 Read User Memory", nullptr);
}
void TMainForm::SLE4404WriteMClick() {
    OpenMemoryCommand(16, "SLE4404 Write Memory", "Data to Send");
}
void TMainForm::SLE4404WriteUClick() {
    OpenMemoryCommand(17, "SLE4404 Write User Memory", "Data to Send");
}
void TMainForm::SLE4404EraseMClick() {
    OpenMemoryCommand(18, "SLE4404 Erase Memory", nullptr);
}
void TMainForm::SLE4404VerifyUClick() {
    OpenMemoryCommand(19, "SLE4404 User Code Verification", "Data to Comp");
}
void TMainForm::SLE4404VerifyMClick() {
    OpenMemoryCommand(20, "SLE4404 Memory Code Verification", "Data to Comp");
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
