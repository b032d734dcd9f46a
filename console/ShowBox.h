// The console's message box: the text, no caption, an OK button.
#pragma once

#include <QString>

// Goes to the toolkit's one presenter, as the application object's message box does, so that
// code run without an application object (a test of a page, a tool) reports its message
// instead of crashing.
void ShowBox(const QString& text);
