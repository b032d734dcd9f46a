// The memory-card commands as data: the command table (each page's commands, each with its
// button, written once in the page's file), the four forms of an executor that every page's
// executors run through, and the parts of a memory-card page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "DataForm.h"
#include "ZorForm.h"

enum class ExecutorForm : uint8_t { Read, Write, Verification, Parameter };

// One memory-card command: its code, its page's button, what the button opens for it and
// what runs it. Each page lists its commands in the order of its buttons; together they are
// the command table, keyed by the code.
struct MemoryCommandRow {
    int32_t code;
    TBitBtn* TMainForm::*button;
    const char* name;
    const char* caption;
    const char* hint;
    void (TMainForm::*click)();
    const char* dialogCaption;
    const char* dataLabel;  // the writes' and verifications' text of the data label; null leaves it
    ExecutorForm form;
    DialogLayout layout;
    int32_t addrLow, addrHigh;
    int32_t lengthLow, lengthHigh;
    void (TMainForm::*executor)();
};
using MemoryCommands = std::span<const MemoryCommandRow>;

// Each page's commands, defined in its own file.
extern const MemoryCommands SLE4442Commands;
extern const MemoryCommands SLE4428Commands;
extern const MemoryCommands SLE4404Commands;
extern const MemoryCommands SLE4436Commands;
extern const MemoryCommands I2CCommands;

// The row of `code`, or null for a code without one (0, 27, anything above 29).
const MemoryCommandRow* FindMemoryCommand(int32_t code);

// Card library calls, adapted so that one form serves every executor of its kind. A read
// gets a buffer (and, for the read with protect bits, a second one) and a length word that
// holds the asked-for count on entry; the other forms take everything from the main window.
using ReadCall = uint32_t (*)(const TMainForm& form, uint8_t* data, uint8_t* protectBits,
                              uint32_t* length);
using PlainCall = uint32_t (*)(const TMainForm& form);

// How a successful read shows what it received.
enum class ReadRows : uint8_t {
    Rows16,          // rows of 16, then a remainder row (empty when nothing remains)
    OneLine,         // the bytes the card fills, on one line
    WithProtectBits  // "Data:" / "PBit:" pairs of rows, a remainder pair only when one is left
};

// Lines an I2C command writes between its header and its address line.
enum class PrefixLines : uint8_t { None, I2CRead, I2CWrite };

struct ReadExecutor {
    TMemo* TMainForm::*log;
    const char* header;
    const char* operation;  // the success and failure texts are made from it
    int digits;             // hexadecimal digits of the address and lengths in its lines
    uint32_t fixedLength;   // 0: the length typed in the dialog
    uint32_t cardFills;     // bytes a fixed-size read fills whatever the length; 0: as reported
    ReadRows rows;
    PrefixLines prefix;
    ReadCall call;
};

struct PlainExecutor {
    TMemo* TMainForm::*log;
    const char* header;
    const char* operation;
    int digits;
    PrefixLines prefix;
    PlainCall call;
};

void RunReadForm(TMainForm& form, const ReadExecutor& row);
void RunWriteForm(TMainForm& form, const PlainExecutor& row);
void RunVerificationForm(TMainForm& form, const PlainExecutor& row);
void RunParameterForm(TMainForm& form, const PlainExecutor& row);

// Byte `index` of the data the dialog stored; 0 past its end, so that no call reads beyond it.
uint8_t MemByte(const TMainForm& form, size_t index);
CWHANDLE SelectedCard(const TMainForm& form);

// A memory-card page: a row of command buttons, a separator, "Response :", the log panel
// and its Clear button.
struct MemoryPageParts {
    MemoryCommands commands;
    int buttonWidth;
    const char* buttonPanel;  // null: the buttons stand on the page itself
    const char* separator;
    const char* responseLabel;
    const char* log;
    const char* clear;
    const char* clearCaption;
};

struct MemoryPage {
    TPanel* buttonPanel;
    TPanel* separator;
    TLabel* responseLabel;
    TMemo* log;
    TBitBtn* clear;
};

// Builds the page's controls in their tab order and wires the command buttons.
MemoryPage BuildMemoryPage(TMainForm& form, TTabSheet* page, const MemoryPageParts& parts);
