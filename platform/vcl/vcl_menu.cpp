// Menus: items as actions whose tick belongs to the program.
#include <QAction>
#include <QMenu>

#include "vcl.h"

TMenuItem::TMenuItem(QMenu* menu, const QString& name, const QString& caption)
    : action_(menu->addAction(caption)) {
    action_->setObjectName(name);
    triggered_ = QObject::connect(action_, &QAction::triggered, action_, [this] {
        // Qt flips the tick of a checkable action; the handler decides it here.
        action_->setChecked(checked_);
        RunHandler(OnClick);
    });
}

TMenuItem::~TMenuItem() {
    QObject::disconnect(triggered_);
}

void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    if (!action_) return;
    // Only an item the program ticks shows a check box; the others show none.
    action_->setCheckable(true);
    action_->setChecked(checked);
}

void TMenuItem::Click() {
    if (action_) action_->trigger();
}

TMainMenu::TMainMenu(QWidget* parent, const QString& name) : QMenuBar(parent) {
    setObjectName(name);
}

QMenu* TMainMenu::AddMenu(const QString& name, const QString& caption) {
    QMenu* menu = addMenu(caption);
    menu->setObjectName(name);
    return menu;
}
