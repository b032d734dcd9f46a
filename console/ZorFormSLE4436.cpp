// The "SLE4406/4436/5536" page: memory, counter stages, reload and the transport code.
#include "MemoryCommands.h"

namespace {

using M = TMainForm;
using EF = ExecutorForm;
using DL = DialogLayout;

// The page's commands, in the order of its buttons.
constexpr MemoryCommandRow Commands[] = {
    {21, &M::SLE4436ReadM, "SLE4436ReadM", "Read &Memory", "Read Memory", &M::SLE4436ReadMClick,
     "SLE4436 Read Memory", nullptr, EF::Read, DL::AddressLength, 0, 47, 1, 48,
     &M::SLE4436ReadMemory},
    {22, &M::SLE4436ReadC, "SLE4436ReadC", "Read &Stages", "Read Counter Stage",
     &M::SLE4436ReadCClick, "SLE4436 Read Counter Stages", nullptr, EF::Read, DL::AddressLength, 0,
     0, 5, 5, &M::SLE4436ReadCounter},
    {23, &M::SLE4436WriteM, "SLE4436WriteM", "&Write Memory", "Write Memory",
     &M::SLE4436WriteMClick, "SLE4436 Write Memory", "Data to Send", EF::Write,
     DL::AddressLengthData, 0, 47, 1, 48, &M::SLE4436WriteMemory},
    {24, &M::SLE4436WriteC, "SLE4436WriteC", "Wri&te Stages", "Write Counter Stages",
     &M::SLE4436WriteCClick, "SLE4436 Write Counter Memory", "Data to Send", EF::Write,
     DL::AddressLengthData, 0, 4, 1, 1, &M::SLE4436WriteCounter},
    {25, &M::SLe4436Reload, "SLe4436Reload", "Rel&oad", "Reload Counter Stage",
     &M::SLE4436ReloadClick, "SLE4436 Reload", nullptr, EF::Parameter, DL::AddressLength, 0, 31, 1,
     1, &M::SLE4436ReloadCounter},
    {26, &M::SLE4436Verify, "SLE4436Verify", "&Verification", "Transport Code Verification",
     &M::SLE4436VerifyClick, "SLE4436 Transport Code Verification", "Data to Comp",
     EF::Verification, DL::MaskedCode, 0, 0, 3, 3, &M::SLE4436VerifyTransport},
};

constexpr MemoryPageParts Parts = {
    Commands,       128,     nullptr, "SLE4436Separator", "SLE4436ResponLabel", "SLE4436Respon",
    "SLE4436Clear", "Clear",
};

// The counter stages and the reload address fit in one byte.
uint8_t LowByte(uint32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

constexpr ReadExecutor ReadMemory = {
    &M::SLE4436Respon,
    "SLE4406/4436/5536 Read Main Memory :",
    "SLE4406/4436/5536 Read Memory",
    2,
    0,
    0,
    ReadRows::Rows16,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t* length) {
        return CwSLE4436ReadMemory(SelectedCard(f), data, f.MemStartAddr, length);
    },
};

// The library fills five bytes and reports no length.
constexpr ReadExecutor ReadCounter = {
    &M::SLE4436Respon,
    "SLE4406/4436/5536 Read Counter Stages :",
    "SLE4406/4436/5536 Read Counter Stages",
    2,
    0,
    5,
    ReadRows::OneLine,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t*) {
        return CwSLE4436ReadCounter(SelectedCard(f), data);
    },
};

constexpr PlainExecutor WriteMemory = {
    &M::SLE4436Respon,
    "SLE4406/4436/5536 Write Memory :",
    "SLE4406/4436/5536 Write Memory",
    2,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4436WriteMemory(SelectedCard(f), f.MemData.data(), f.MemStartAddr,
                                    f.MemDataLen);
    },
};

constexpr PlainExecutor WriteCounter = {
    &M::SLE4436Respon,
    "SLE4406/4436/5536 Write Counter Stage :",
    "SLE4406/4436/5536 Write Counter Stage",
    2,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4436WriteCounter(SelectedCard(f), LowByte(f.MemStartAddr), MemByte(f, 0));
    },
};

constexpr PlainExecutor ReloadCounter = {
    &M::SLE4436Respon,
    "SLE4406/4436/5536 Reload :",
    "SLE4406/4436/5536 Reload",
    2,
    PrefixLines::None,
    [](const M& f) { return CwSLE4436ReloadCounter(SelectedCard(f), LowByte(f.MemStartAddr)); },
};

constexpr PlainExecutor VerifyTransport = {
    &M::SLE4436Respon,
    "SLE4436/5536 Verify Transport Code :",
    "SLE4436/5536 Verify",
    2,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4436VerifyTransport(SelectedCard(f), MemByte(f, 0), MemByte(f, 1),
                                        MemByte(f, 2));
    },
};

}  // namespace

constinit const MemoryCommands SLE4436Commands = Commands;

void TMainForm::BuildSLE4436Page() {
    const MemoryPage page = BuildMemoryPage(*this, SLE4436Sheet, Parts);
    SLE4436Separator = page.separator;
    SLE4436ResponLabel = page.responseLabel;
    SLE4436Respon = page.log;
    SLE4436Clear = page.clear;
    SLE4436Clear->OnClick = [this] { SLE4436ClearClick(); };
}

void TMainForm::SLE4436ReadMClick() {
    OpenMemoryCommandOf(&M::SLE4436ReadM);
}
void TMainForm::SLE4436ReadCClick() {
    OpenMemoryCommandOf(&M::SLE4436ReadC);
}
void TMainForm::SLE4436WriteMClick() {
    OpenMemoryCommandOf(&M::SLE4436WriteM);
}
void TMainForm::SLE4436WriteCClick() {
    OpenMemoryCommandOf(&M::SLE4436WriteC);
}
void TMainForm::SLE4436ReloadClick() {
    OpenMemoryCommandOf(&M::SLe4436Reload);
}
void TMainForm::SLE4436VerifyClick() {
    OpenMemoryCommandOf(&M::SLE4436Verify);
}

void TMainForm::SLE4436ClearClick() {
    SLE4436Respon->Clear();
}

void TMainForm::SLE4436ReadMemory() {
    RunReadForm(*this, ReadMemory);
}
void TMainForm::SLE4436ReadCounter() {
    RunReadForm(*this, ReadCounter);
}
void TMainForm::SLE4436WriteMemory() {
    RunWriteForm(*this, WriteMemory);
}
void TMainForm::SLE4436WriteCounter() {
    RunWriteForm(*this, WriteCounter);
}
void TMainForm::SLE4436ReloadCounter() {
    RunParameterForm(*this, ReloadCounter);
}
void TMainForm::SLE4436VerifyTransport() {
    RunVerificationForm(*this, VerifyTransport);
}
