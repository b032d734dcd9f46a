#include "ShowBox.h"

#include "vcl.h"

void ShowBox(const QString& text) {
    // The presenter itself, which the application object's MessageBox also goes through: so it
    // works with an application object and without one alike.
    CurrentMessagePresenter()->Present(text, QString(), MB_OK);
}
