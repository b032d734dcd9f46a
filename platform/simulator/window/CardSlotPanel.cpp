#include "CardSlotPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "Bench.h"
#include "CardShelf.h"
#include "MemoryCardModels.h"
#include "ProcessorCard.h"

namespace sim {
namespace {

// The models in the order of the console's pages: the processor cards of the "CPU card" page,
// the chip families page by page (SLE4432/4442 to I2C), the SAM of the SAM page; then any other
// model the bench knows, by name.
std::vector<std::string> ModelsInPageOrder() {
    std::vector<std::string> order = {kT0CardModel, kT1CardModel, kDualCardModel};
    for (const MemoryCardModel& model : MemoryCardModels()) order.push_back(model.name);
    order.push_back(kSamCardModel);

    const std::vector<std::string> known = Bench::CardModels();
    auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    std::vector<std::string> models;
    for (const std::string& name : order)
        if (has(known, name)) models.push_back(name);
    for (const std::string& name : known)
        if (!has(models, name)) models.push_back(name);
    return models;
}

}  // namespace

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
    for (const std::string& model : ModelsInPageOrder())
        model_->addItem(QString::fromStdString(model));
    // A card is mostly put in to work one of the chip pages: the list opens on the first chip.
    if (const int first = model_->findText(MemoryCardModels().front().name); first >= 0)
        model_->setCurrentIndex(first);
    // A long name may be cut short so that the window can narrow beside the console.
    model_->setMinimumWidth(model_->minimumSizeHint().width() / 2);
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
