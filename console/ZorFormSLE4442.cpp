// The "SLE4432/4442" page: main, protect and security memory, and the PSC verification.
#include <iterator>

#include "MemoryCommands.h"

namespace {

using M = TMainForm;

constexpr PageButtonRow Buttons[] = {
    {&M::SLE4442ReadM, "SLE4442ReadM", "Read &Main", "Read Main Memory ", &M::SLE4442ReadMClick},
    {&M::SLE4442WriteM, "SLE4442WriteM", "&Write Main", "Write Main Memory",
     &M::SLE4442WriteMClick},
    {&M::SLE4442ReadP, "SLE4442ReadP", "Read &Protect", "Read Protect Memory",
     &M::SLE4442ReadPClick},
    {&M::SLE4442WriteP, "SLE4442WriteP", "Write Pr&otect", "Write Protect Memory",
     &M::SLE4442WritePClick},
    {&M::SLE4442ReadS, "SLE4442ReadS", "Read &Security", "Read Security Memory only for SLE4442",
     &M::SLE4442ReadSClick},
    {&M::SLE4442WriteS, "SLE4442WriteS", "Wr&ite Security",
     "Write Security Memory only for SLE4442", &M::SLE4442WriteSClick},
    {&M::SLE4442Verify, "SLE4442Verify", "&Verification", "Verification only for SLE4442",
     &M::SLE4442VerifyClick},
};

constexpr MemoryPageParts Parts = {
    Buttons,         std::size(Buttons), 111,      nullptr, "Panel4", "Label10",
    "SLE4442Respon", "SLE4442Clear",     "&Clear",
};

constexpr ReadExecutor ReadMain = {
    1,
    &M::SLE4442Respon,
    "SLE4432/4442 Read Main Memory :",
    "SLE4432/4442 Read Main Memory",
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
    2,
    &M::SLE4442Respon,
    "SLE4432/4442 Read Protect Memory : ",
    "SLE4432/4442 Read Protect Memory",
    4,
    4,
    ReadRows::OneLine,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t*) {
        return CwSLE4442ReadProtect(SelectedCard(f), data);
    },
};

constexpr ReadExecutor ReadSecurity = {
    3,
    &M::SLE4442Respon,
    "SLE4442 Read Security Memory :",
    "SLE4442 Read Security Memory",
    4,
    4,
    ReadRows::OneLine,
    PrefixLines::None,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t*) {
        return CwSLE4442ReadSecurity(SelectedCard(f), data);
    },
};

constexpr PlainExecutor WriteMain = {
    4,
    &M::SLE4442Respon,
    "SLE4432/4442 Write Main Memory :",
    "SLE4432/4442 Write Main Memory",
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4442WriteMain(SelectedCard(f), f.MemData.data(), f.MemStartAddr, f.MemDataLen);
    },
};

constexpr PlainExecutor WriteProtect = {
    5,
    &M::SLE4442Respon,
    "SLE4432/4442 Write Protect Memory :",
    "SLE4432/4442 Write Protect Memory",
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4442WriteProtect(SelectedCard(f), f.MemData.data(), f.MemStartAddr,
                                     f.MemDataLen);
    },
};

constexpr PlainExecutor WriteSecurity = {
    6,
    &M::SLE4442Respon,
    "SLE4442 Write Security Memory :",
    "SLE4442 Write Security Memory",
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4442WriteSecurity(SelectedCard(f), f.MemData.data(), f.MemStartAddr,
                                      f.MemDataLen);
    },
};

constexpr PlainExecutor VerifyPSC = {
    7,
    &M::SLE4442Respon,
    "SLE4442 Verification :",
    "SLE4442 Verify",
    PrefixLines::None,
    [](const M& f) {
        return CwSLE4442Verify(SelectedCard(f), MemByte(f, 0), MemByte(f, 1), MemByte(f, 2));
    },
};

}  // namespace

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
    OpenMemoryCommand(1, "SLE4442 Read Main Memory", nullptr);
}
void TMainForm::SLE4442ReadPClick() {
    OpenMemoryCommand(2, "SLE4442 Read Protect Memory", nullptr);
}
void TMainForm::SLE4442ReadSClick() {
    OpenMemoryCommand(3, "SLE4442 Read Security Memory", nullptr);
}
void TMainForm::SLE4442WriteMClick() {
    OpenMemoryCommand(4, "SLE4442 Write Main Memory", "Data to Send");
}
void TMainForm::SLE4442WritePClick() {
    OpenMemoryCommand(5, "SLE4442 Write Protect Memory", "Data to Send");
}
void TMainForm::SLE4442WriteSClick() {
    OpenMemoryCommand(6, "SLE4442 Write Security Memory", "Data to Send");
}
void TMainForm::SLE4442VerifyClick() {
    OpenMemoryCommand(7, "SLE4442 Compare Verification Data", "Data to Comp");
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
