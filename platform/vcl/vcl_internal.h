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

// Where libdbus looks for the session bus when it is not named in DBUS_SESSION_BUS_ADDRESS:
// the bus socket in XDG_RUNTIME_DIR, then an "autolaunch" that runs dbus-launch (first
// `launcher`, then by name on PATH) to find or start one.
struct SessionBusPlaces {
    const char* address;     // DBUS_SESSION_BUS_ADDRESS, or null
    const char* runtimeDir;  // XDG_RUNTIME_DIR, or null
    const char* path;        // PATH, or null
    const char* launcher;
};
// True when none of those places can give a bus: the search is bound to fail.
bool SessionBusUnreachable(const SessionBusPlaces& places);
// Qt's accessibility bridge asks for the session bus at the first caption a control is
// given; where the search is bound to fail, it now fails at once, without forking a
// dbus-launch that is not there and waiting for it. Call it before any thread starts: it may
// set DBUS_SESSION_BUS_ADDRESS.
void SkipUnreachableSessionBus();

}  // namespace vcl_detail
