// Helpers shared by the toolkit layer's sources; not part of its interface.
#pragma once

#include <QPalette>
#include <QWidget>
#include <cstdint>

#include "vcl.h"

namespace vcl_detail {

// Sets the text and background roles of a widget's palette; an invalid colour leaves its role.
void ApplyColors(QWidget* widget, QPalette::ColorRole textRole, TColor text,
                 QPalette::ColorRole backgroundRole, TColor background);

// The system's fixed-pitch font at the widget's current size.
void ApplyFixedPitch(QWidget* widget);

// Enter and Escape as a dialog takes them: with no modifier but the keypad's.
enum class DialogKey { None, Enter, Escape };
DialogKey DialogKeyOf(const class QKeyEvent& event);

// The VCL virtual key of a key press (VK_BACK = 8, 'A' = 65, ...), 0 when it has none.
uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace vcl_detail
