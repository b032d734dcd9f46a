// Qt keys as the VCL sees them: virtual key codes, and Enter and Escape as dialog keys.
#include <QKeyEvent>
#include <array>

#include "vcl_internal.h"

namespace {

struct KeyRow {
    int qtKey;
    uint16_t virtualKey;
};

constexpr std::array<KeyRow, 34> kKeys{{
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},       {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},   {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},     {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},         {Qt::Key_Home, 36},       {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},          {Qt::Key_Right, 39},      {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},       {Qt::Key_Insert, 45},     {Qt::Key_Delete, 46},
    {Qt::Key_Meta, 91},        {Qt::Key_Menu, 93},       {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Minus, 189},     {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},
}};

}  // namespace

namespace vcl_detail {

DialogKey DialogKeyOf(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return DialogKey::None;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return DialogKey::Enter;
        case Qt::Key_Escape:
            return DialogKey::Escape;
        default:
            return DialogKey::None;
    }
}

uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        const int digit = qtKey - Qt::Key_0;
        return static_cast<uint16_t>((modifiers & Qt::KeypadModifier) ? 0x60 + digit
                                                                      : 0x30 + digit);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(0x70 + (qtKey - Qt::Key_F1));
    for (const KeyRow& row : kKeys)
        if (row.qtKey == qtKey) return row.virtualKey;
    return 0;
}

}  // namespace vcl_detail
