// The console's message box: the text, no caption, an OK button.
#pragma once

#include <QString>

// Goes through the application object when there is one and straight to the toolkit's
// presenter when there is none, so code run without one (a test of a page, a tool) reports
// its message instead of crashing. Either way the one presenter shows it.
void ShowBox(const QString& text);
