// The "I2C" page: read and write the memory of I2C cards, with the three raw bytes the user
// types for the card library.
#include <iterator>

#include "MemoryCommands.h"

namespace {

using M = TMainForm;

constexpr PageButtonRow Buttons[] = {
    {&M::I2CReadM, "I2CReadM", "Read &Memory", "Read Memory", &M::I2CReadMClick},
    {&M::I2CWriteM, "I2CWriteM", "&Write Memory", "Write Memory", &M::I2CWriteMClick},
};

constexpr MemoryPageParts Parts = {
    Buttons,          std::size(Buttons), 128,        nullptr, "I2CSeparator",
    "I2CResponLabel", "I2CRespon",        "I2CClear", "Clear",
};

constexpr ReadExecutor ReadMemory = {
    28,
    &M::I2CRespon,
    "I2C Read Memory :",
    "I2C Read Memory",
    0,
    0,
    ReadRows::Rows16,
    PrefixLines::I2CRead,
    [](const M& f, uint8_t* data, uint8_t*, uint32_t* length) {
        return CwI2CRead(SelectedCard(f), f.I2CCommand, f.MemStartAddr, data, length, f.I2CDummy,
                         f.I2CAddressBytes);
    },
};

// The dialog asks for a dummy byte here too; the write neither shows nor passes it.
constexpr PlainExecutor WriteMemory = {
    29,
    &M::I2CRespon,
    "I2C Write Memory :",
    "I2C Write Memory",
    PrefixLines::I2CWrite,
    [](const M& f) {
        return CwI2CWrite(SelectedCard(f), f.I2CCommand, f.MemStartAddr, f.MemData.data(),
                          f.MemDataLen, f.I2CAddressBytes);
    },
};

}  // namespace

void TMainForm::BuildI2CPage() {
    const MemoryPage page = BuildMemoryPage(*this, I2CSheet, Parts);
    I2CSeparator = page.separator;
    I2CResponLabel = page.responseLabel;
    I2CRespon = page.log;
    I2CClear = page.clear;
    I2CClear->OnClick = [this] { I2CClearClick(); };
}

void TMainForm::I2CReadMClick() {
    OpenMemoryCommand(28, "I2C Read Memory", nullptr);
}
void TMainForm::I2CWriteMClick() {
    OpenMemoryCommand(29, "I2C Write Memory", "Data to Send");
}

void TMainForm::I2CClearClick() {
    I2CRespon->Clear();
}

void TMainForm::I2CReadMemory() {
    RunReadForm(*this, ReadMemory);
}
void TMainForm::I2CWriteMemory() {
    RunWriteForm(*this, WriteMemory);
}
