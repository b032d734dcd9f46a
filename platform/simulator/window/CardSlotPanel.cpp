#include "CardSlotPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "Bench.h"
#include "CardShelf.h"

namespace sim {

CardSlotPanel::CardSlotPanel(size_t reader, const std::string& name, CardShelf* shelf,
                             QWidget* parent)
    : QGroupBox(QString::fromStdString(name), parent),
      reader_(reader),
      shelfKey_("reader " + name),
      shelf_(shelf) {
    const QString n = QString::number(reader);
    setObjectName("CardSlot" + n);

    model_ = new QComboBox(this);
    model_->setObjectName("CardModel" + n);
    for (const std::string& model : Bench::CardModels())
        model_->addItem(QString::fromStdString(model));
    insert_ = new QPushButton(tr("Insert"), this);
    insert_->setObjectName("InsertCard" + n);
    remove_ = new QPushButton(tr("Remove"), this);
    remove_->setObjectName("RemoveCard" + n);
    state_ = new QLabel(this);
    state_->setObjectName("CardState" + n);
    state_->setMinimumWidth(
        state_->fontMetrics().horizontalAdvance("T=0 processor card in the slot"));

    auto* row = new QHBoxLayout(this);
    row->addWidget(model_, 1);
    row->addWidget(insert_);
    row->addWidget(remove_);
    row->addWidget(state_, 1);

    connect(insert_, &QPushButton::clicked, this, &CardSlotPanel::InsertClick);
    connect(remove_, &QPushButton::clicked, this, &CardSlotPanel::RemoveClick);
    Refresh();
}

void CardSlotPanel::Shelve() {
    shelf_->Put(shelfKey_, Bench::Instance().CardAt(reader_));
}

void CardSlotPanel::InsertClick() {
    // A card still in the slot comes out first, as a hand would take it out.
    Shelve();
    Bench::Instance().Insert(reader_,
                             shelf_->TakeOrMake(shelfKey_, model_->currentText().toStdString()));
    Refresh();
}

void CardSlotPanel::RemoveClick() {
    Shelve();
    Bench::Instance().Remove(reader_);
    Refresh();
}

void CardSlotPanel::Refresh() {
    const std::shared_ptr<Card> card = Bench::Instance().CardAt(reader_);
    state_->setText(card ? tr("%1 in the slot").arg(QString::fromStdString(card->Model()))
                         : tr("Empty"));
    remove_->setEnabled(card != nullptr);
}

}  // namespace sim
