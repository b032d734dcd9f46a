// The page control: only a page change by the user runs its change event.
#include "vcl.h"

TTabSheet::TTabSheet(const QString& name, const QString& caption) : caption_(caption) {
    setObjectName(name);
}

TPageControl::TPageControl(QWidget* parent, const QString& name) : QTabWidget(parent) {
    setObjectName(name);
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!settingFromCode_) RunHandler(OnChange);
    });
}

// Destroying the pages changes the current one; the handler's owner is gone by then.
TPageControl::~TPageControl() {
    disconnect(this, nullptr, this, nullptr);
}

void TPageControl::AddPage(TTabSheet* page) {
    settingFromCode_ = true;
    addTab(page, page->Caption());
    settingFromCode_ = false;
}

TTabSheet* TPageControl::ActivePage() const {
    return dynamic_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* page) {
    settingFromCode_ = true;
    setCurrentWidget(page);
    settingFromCode_ = false;
}
