// The "SLE4432/4442" page: main, protect and security memory, and the PSC verification.
#include "MemoryCommands.h"

namespace {

using M = TMainForm;
using EF = ExecutorForm;
using DL = DialogLayout;

// The page's commands, in the order of its buttons.
constexpr MemoryCommandRow Commands[] = {
    {1, &M::SLE4442ReadM, "SLE4442ReadM", "Read &Main", "Read Main Memory ", &M::SLE4442ReadMClick,
     "SLE4442 Read Main Memory", nullptr, EF::Read, DL::AddressLength, 0, 255, 1, 256,
     &M::SLE4442ReadMain},
    {4, &M::SLE4442WriteM, "SLE4442WriteM", "&Write Main", "Write Main Memory",
     &M::SLE4442WriteMClick, "SLE4442 Write Main Memory", "Data to Send", EF::Write,
     DL::AddressLengthData, 0, 255, 1, 256, &M::SLE4442WriteMain},
    {2, &M::SLE4442ReadP, "SLE4442ReadP", "Read &Protect", "Read Protect Memory",
     &M::SLE4442ReadPClick, "SLE4442 Read Protect Memory", nullptr, EF::Read,
     DL::AddressFixedLength, 0, 0, 4, 4, &M::SLE4442ReadProtect},
    {5, &M::SLE4442WriteP, "SLE4442WriteP", "Write Pr&otect", "Write Protect Memory",
     &M::SLE4442WritePClick, "SLE4442 Write Protect Memory", "Data to Send", EF::Write,
     DL::AddressLengthData, 0, 31, 1, 32, &M::SLE4442WriteProtect},
    {3, &M::SLE4442ReadS, "SLE4442ReadS", "Read &Security", "Read Security Memory only for SLE4442",
     &M::SLE4442ReadSClick, "SLE4442 Read Security Memory", nullptr, EF::Read,
     DL::AddressFixedLength, 0, 0, 4, 4, &M::SLE4442ReadSecurity},
    {6, &M::SLE4442WriteS, "SLE4442WriteS", "Wr&ite Security",
     "Write Security Memory only for SLE4442", &M::SLE4442WriteSClick,
     "SLE4442 Write Security Memory", "Data to Send", EF::Write, DL::AddressLengthData, 0, 3, 1, 4,
     &M::SLE4442WriteSecurity},
    {7, &M::SLE4442Verify, "SLE4442Verify", "&Verification", "Verification only for SLE4442",
     &M::SLE4442VerifyClick, "SLE4442 Compare Verification Data", "Data to Comp", EF::Verification,
     DL::MaskedCode, 0, 0, 3, 3, &M::SLE4442VerifyPSC},
};

constexpr MemoryPageParts Parts = {
    Commands, 111, nullptr, "Panel4", "Label10", "SLE4442Respon", "SLE4442Clear", "&Clear",
};

constexpr ReadExecutor ReadMain = {
    &M::SLE4442Respon,
    "SLE4432/4442 Read Main Memory :",
    "SLE4432/4442 Read Main Memory",
    3,
    0,
    0,
    ReadRows::Rows16,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t* length) {
        return CwSLE4442ReadMain(SelectedCard(f), data, f.MemStartAddr, length);
    },
};

// The two 4-byte memories: no address and no length reach the card library.
constexpr ReadExecutor ReadProtect = {
    &M::SLE4442Respon,
    "SLE4432/4442 Read Protect Memory : ",
    "SLE4432/4442 Read Protect Memory",
    3,
    4,
    4,
    ReadRows::OneLine,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t*) {
        return CwSLE4442ReadProtect(SelectedCard(f), data);
    },
};

constexpr ReadExecutor ReadSecurity = {
    &M::SLE4442Respon,
    "SLE4442 Read Security Memory :",
    "SLE4442 Read Security Memory",
    3,
    4,
    4,
    ReadRows::OneLine,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t*) {
        return CwSLE4442ReadSecurity(SelectedCard(f), data);
    },
};

constexpr PlainExecutor WriteMain = {
    &M::SLE4442Respon,
    "SLE4432/4442 Write Main Memory :",
    "SLE4432/4442 Write Main Memory",
    3,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4442WriteMain(SelectedCard(f), f.MemData.data(), f.MemStartAddr, f.MemDataLen);
    },
};

constexpr PlainExecutor WriteProtect = {
    &M::SLE4442Respon,
    "SLE4432/4442 Write Protect Memory :",
    "SLE4432/4442 Write Protect Memory",
    3,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4442WriteProtect(SelectedCard(f), f.MemData.data(), f.MemStartAddr,
                                     f.MemDataLen);
    },
};

constexpr PlainExecutor WriteSecurity = {
    &M::SLE4442Respon,
    "SLE4442 Write Security Memory :",
    "SLE4442 Write Security Memory",
    3,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4442WriteSecurity(SelectedCard(f), f.MemData.data(), f.MemStartAddr,
                                      f.MemDataLen);
    },
};

constexpr PlainExecutor VerifyPSC = {
    &M::SLE4442Respon,
    "SLE4442 Verification :",
    "SLE4442 Verify",
    2,
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4442Verify(SelectedCard(f), MemByte(f, 0), MemByte(f, 1), MemByte(f, 2));
    },
};

}  // namespace

constinit const MemoryCommands SLE4442Commands = Commands;

void TMainForm::BuildSLE4442Page() {
    const MemoryPage page = BuildMemoryPage(*this, SLE4442Sheet, Parts);
    Panel4 = page.separator;
    Label10 = page.responseLabel;
    SLE4442Respon = page.log;
    SLE4442Clear = page.clear;
    SLE4442Clear->OnClick = [this] { SLE4442ClearClick(); };

    SLE4442StausLab = new TLabel(SLE4442Sheet, "SLE4442StausLab", "");
    SLE4442StausLab->SetFont(QString(), 0, true);
    SLE4442StausLab->SetColors(clTeal, clSilver);
    SLE4442StausLab->setGeometry(400, 62, 388, 20);
}

void TMainForm::SLE4442ReadMClick() {
    OpenMemoryCommandOf(&M::SLE4442ReadM);
}
void TMainForm::SLE4442ReadPClick() {
    OpenMemoryCommandOf(&M::SLE4442ReadP);
}
void TMainForm::SLE4442ReadSClick() {
    OpenMemoryCommandOf(&M::SLE4442ReadS);
}
void TMainForm::SLE4442WriteMClick() {
    OpenMemoryCommandOf(&M::SLE4442WriteM);
}
void TMainForm::SLE4442WritePClick() {
    OpenMemoryCommandOf(&M::SLE4442WriteP);
}
void TMainForm::SLE4442WriteSClick() {
    OpenMemoryCommandOf(&M::SLE4442WriteS);
}
void TMainForm::SLE4442VerifyClick() {
    OpenMemoryCommandOf(&M::SLE4442Verify);
}

void TMainForm::SLE4442ClearClick() {
    SLE4442Respon->Clear();
}

void TMainForm::SLE4442ReadMain() {
    RunReadForm(*this, ReadMain);
}
void TMainForm::SLE4442ReadProtect() {
    RunReadForm(*this, ReadProtect);
}
void TMainForm::SLE4442ReadSecurity() {
    RunReadForm(*this, ReadSecurity);
}
void TMainForm::SLE4442WriteMain() {
    RunWriteForm(*this, WriteMain);
}
void TMainForm::SLE4442WriteProtect() {
    RunWriteForm(*this, WriteProtect);
}
void TMainForm::SLE4442WriteSecurity() {
    RunWriteForm(*this, WriteSecurity);
}
void TMainForm::SLE4442VerifyPSC() {
    RunVerificationForm(*this, VerifyPSC);
}
