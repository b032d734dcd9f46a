// The "I2C" page: read and write the memory of I2C cards, with the three raw bytes the user
// types for the card library.
#include "MemoryCommands.h"

namespace {

using M = TMainForm;
using EF = ExecutorForm;
using DL = DialogLayout;

// The page's commands, in the order of its buttons.
constexpr MemoryCommandRow Commands[] = {
    {28, &M::I2CReadM, "I2CReadM", "Read &Memory", "Read Memory", &M::I2CReadMClick,
     "I2C Read Memory", nullptr, EF::Read, DL::I2CAddressLength, 0, 255, 1, 256, &M::I2CReadMemory},
    {29, &M::I2CWriteM, "I2CWriteM", "&Write Memory", "Write Memory", &M::I2CWriteMClick,
     "I2C Write Memory", "Data to Send", EF::Write, DL::I2CAddressLengthData, 0, 255, 1, 256,
     &M::I2CWriteMemory},
};

constexpr MemoryPageParts Parts = {
    Commands, 128, nullptr, "I2CSeparator", "I2CResponLabel", "I2CRespon", "I2CClear", "Clear",
};

constexpr ReadExecutor ReadMemory = {
    &M::I2CRespon,
    "I2C Read Memory :",
    "I2C Read Memory",
    3,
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
    &M::I2CRespon,
    "I2C Write Memory :",
    "I2C Write Memory",
    3,
    PrefixLines::I2CWrite,
    [](const M& f) {
        return CwI2CWrite(SelectedCard(f), f.I2CCommand, f.MemStartAddr, f.MemData.data(),
                          f.MemDataLen, f.I2CAddressBytes);
    },
};

}  // namespace

constinit const MemoryCommands I2CCommands = Commands;

void TMainForm::BuildI2CPage() {
    const MemoryPage page = BuildMemoryPage(*this, I2CSheet, Parts);
    I2CSeparator = page.separator;
    I2CResponLabel = page.responseLabel;
    I2CRespon = page.log;
    I2CClear = page.clear;
    I2CClear->OnClick = [this] { I2CClearClick(); };
}

void TMainForm::I2CReadMClick() {
    OpenMemoryCommandOf(&M::I2CReadM);
}
void TMainForm::I2CWriteMClick() {
    OpenMemoryCommandOf(&M::I2CWriteM);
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
