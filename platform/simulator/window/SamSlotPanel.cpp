#include "SamSlotPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "Bench.h"
#include "CardShelf.h"
#include "SamDriver.h"

namespace sim {
namespace {

constexpr uint32_t kMemoryCard = 0x10;

// A SAM is a processor card; memory cards have no place in a SAM slot.
QStringList ProcessorModels() {
    QStringList models;
    for (const std::string& model : Bench::CardModels()) {
        const std::shared_ptr<Card> card = Bench::MakeCard(model);
        if (card && (card->Protocols() & kMemoryCard) == 0) models << QString::fromStdString(model);
    }
    return models;
}

}  // namespace

SamSlotPanel::SamSlotPanel(int slot, SamDriver* driver, CardShelf* shelf, QWidget* parent)
    : QGroupBox(tr("SAM slot %1").arg(slot), parent),
      slot_(slot),
      driver_(driver),
      shelf_(shelf),
      shelfKey_("SAM " + std::to_string(slot)) {
    const QString n = QString::number(slot);
    setObjectName("SamSlot" + n);

    model_ = new QComboBox(this);
    model_->setObjectName("SamModel" + n);
    model_->addItems(ProcessorModels());
    // A long name may be cut short so that the window can narrow beside the console.
    model_->setMinimumWidth(model_->minimumSizeHint().width() / 2);
    insert_ = new QPushButton(tr("Insert"), this);
    insert_->setObjectName("InsertSam" + n);
    remove_ = new QPushButton(tr("Remove"), this);
    remove_->setObjectName("RemoveSam" + n);
    state_ = new QLabel(this);
    state_->setObjectName("SamState" + n);

    // The state on a line of its own keeps the panel narrow: four of them stand two by two.
    auto* grid = new QGridLayout(this);
    grid->addWidget(model_, 0, 0);
    grid->addWidget(insert_, 0, 1);
    grid->addWidget(remove_, 0, 2);
    grid->addWidget(state_, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);

    connect(insert_, &QPushButton::clicked, this, &SamSlotPanel::InsertClick);
    connect(remove_, &QPushButton::clicked, this, &SamSlotPanel::RemoveClick);
    Refresh();
}

void SamSlotPanel::Shelve() {
    if (driver_->Holds(slot_)) shelf_->Put(shelfKey_, inSlot_);
    inSlot_.reset();
}

void SamSlotPanel::InsertClick() {
    Shelve();
    std::shared_ptr<Card> card = shelf_->TakeOrMake(shelfKey_, model_->currentText().toStdString());
    if (card && driver_->Insert(slot_, card)) inSlot_ = std::move(card);
    Refresh();
}

void SamSlotPanel::RemoveClick() {
    Shelve();
    driver_->Remove(slot_);
    Refresh();
}

void SamSlotPanel::Refresh() {
    const bool holds = driver_->Holds(slot_);
    if (!holds) inSlot_.reset();  // taken out by someone else
    if (!holds)
        state_->setText(tr("Empty"));
    else if (inSlot_)
        state_->setText(tr("%1 in the slot").arg(QString::fromStdString(inSlot_->Model())));
    else
        state_->setText(tr("A SAM in the slot"));
    remove_->setEnabled(holds);
}

}  // namespace sim
