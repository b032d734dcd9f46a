// What the twin APDU consoles (the "CPU card" page and the SAM page) share: the parse of the
// seven entry fields, the log block of one exchange and the field-to-field focus moves. Each
// page passes its own fields, log panel and texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

class TMainForm;
class TMaskEdit;
class TMemo;

namespace apdu {

constexpr int CommandCapacity = 1024;
constexpr uint32_t ResponseCapacity = 1024;
// The Lc / Le working area holds seven characters and the terminator.
constexpr int LengthFieldArea = 7;

// The seven entry fields of a page, in command order.
struct Fields {
    const TMaskEdit* cla;
    const TMaskEdit* ins;
    const TMaskEdit* p1;
    const TMaskEdit* p2;
    const TMaskEdit* lc;
    const TMaskEdit* data;
    const TMaskEdit* le;
};

// What a page does with an Lc or Le text longer than the working area: read its first seven
// characters, or refuse it with the field's input error.
enum class Overlong { Cut, Refuse };

// Fills command (CommandCapacity bytes) and *count from the fields, or shows the first
// problem's message box and returns false; a command that would not fit is refused with
// "Command Too Long!". Logs nothing.
bool ParseFields(const Fields& fields, Overlong overlong, uint8_t* command, int32_t* count);

// The lines that differ between the pages.
struct ExchangeTexts {
    const char* success;        // third line of a successful exchange
    const char* failureBox;     // the box of a failed transmit, shown before its line
    const char* failurePrefix;  // put before the code's sixteen digits
};

// Sends the response buffer (ResponseCapacity bytes) and the length to fill, capacity in.
using Transmit = std::function<uint32_t(uint8_t* response, uint32_t* length)>;

// Logs the command, runs the transmit and logs its outcome into log; true on success.
bool Exchange(TMemo* log, const ExchangeTexts& texts, const uint8_t* command, int32_t count,
              const Transmit& transmit);

// Focus moves of a page's entry fields: on filling a field (`next`, null: none) and on
// Backspace in an empty one (`previous`, null: none). `fillAt` 0 means the field's maximum
// length.
using Field = TMaskEdit* TMainForm::*;
struct FieldRow {
    Field field;
    Field next;
    int fillAt;
    Field previous;
};
using FieldMoves = std::span<const FieldRow>;

// Compares, then stores the new length in the Tag, then moves on when the field has just
// been filled by one more character.
void FieldChanged(TMainForm* form, FieldMoves moves, Field field);
void FieldKeyDown(TMainForm* form, FieldMoves moves, Field field, uint16_t key);
// A single character c becomes "0" and c.
void FieldExit(TMaskEdit* edit);

}  // namespace apdu
