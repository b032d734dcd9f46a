#include "ShowBox.h"

#include "vcl.h"

void ShowBox(const QString& text) {
    if (Application != nullptr)
        Application->MessageBox(text, QString(), MB_OK);
    else
        CurrentMessagePresenter()->Present(text, QString(), MB_OK);
}
