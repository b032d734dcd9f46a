// What the twin APDU consoles (the "CPU card" page and the SAM page) share: the table of their
// seven entry fields, from which each page builds its fields, the parse of the fields, the
// field-to-field focus moves and the log block of one exchange. Each page passes what is its
// own: its column of the table, its log panel and its texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

class QWidget;
class TLabel;
class TMainForm;
class TMaskEdit;
class TMemo;

namespace apdu {

constexpr int CommandCapacity = 1024;
constexpr uint32_t ResponseCapacity = 1024;
// The Lc / Le working area holds seven characters and the terminator.
constexpr int LengthFieldArea = 7;

using Field = TMaskEdit* TMainForm::*;
using Label = TLabel* TMainForm::*;
using Handler = void (TMainForm::*)();
using KeyHandler = void (TMainForm::*)(uint16_t& key);

// One entry field as one page has it. The label's component name need not follow the field's.
struct PageField {
    Field field;
    const char* name;
    Label label;
    const char* labelName;
    int maxLength;  // 0: none
    Handler change;
    Handler exit;
    KeyHandler keyDown;  // null: none, so Backspace never steps back from this field
};

// How the parse reads a field.
enum class Part : uint8_t {
    Header,  // must not be empty; its first two characters are one byte
    Length,  // Lc or Le: its pairs, as the working area holds the text
    Data,    // all its pairs
};

// When typing moves the focus on to the next field.
enum class MoveOn : uint8_t {
    SecondCharacter,  // on the step from one character to two
    MaxLength,        // on the step to the field's current maximum length
    Never,            // it only keeps its Tag current, for Backspace
};

// One of the seven entry fields, in command order, which is also their tab order: the
// next field is the row below, the previous one the row above.
struct FieldRow {
    const char* caption;
    int left;
    int line;  // 0: the line of the header fields, 1: the line below it
    int width;
    Part part;
    const char* emptyText;  // header fields only
    const char* errorText;
    MoveOn moveOn;
    PageField cpuCard;
    PageField sam;
};

// What a page does with an Lc or Le text longer than the working area: read its first seven
// characters, or refuse it with the field's input error.
enum class Overlong { Cut, Refuse };

// What differs between the pages beyond their components.
struct Page {
    PageField FieldRow::*column;
    int top;  // of the first line of fields
    bool fixedPitch;
    Overlong overlong;
};

// Builds the page's seven fields with their labels on `sheet`, in tab order, and wires each
// field's events to its handlers.
void BuildFields(TMainForm& form, QWidget* sheet, const Page& page);
// The tab order from `before` through the seven fields to `after`.
void SetTabOrder(const TMainForm& form, const Page& page, std::initializer_list<QWidget*> before,
                 std::initializer_list<QWidget*> after);

// Fills command (CommandCapacity bytes) and *count from the page's fields, or shows the first
// problem's message box and returns false; a command that would not fit is refused with
// "Command Too Long!". Logs nothing.
bool ParseFields(const TMainForm& form, const Page& page, uint8_t* command, int32_t* count);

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

// The focus moves of an entry field of either page. Changed compares, then stores the new
// length in the Tag, then moves on when the field has just been filled by one more character;
// KeyDown steps back on Backspace in an empty field.
void FieldChanged(TMainForm* form, Field field);
void FieldKeyDown(TMainForm* form, Field field, uint16_t key);
// A single character c becomes "0" and c.
void FieldExit(TMaskEdit* edit);

}  // namespace apdu
