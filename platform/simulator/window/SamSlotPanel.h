// One SAM slot of the simulated SAM driver: a processor card model to insert, Insert, Remove,
// and whether the slot holds a SAM.
#pragma once

#include <QGroupBox>
#include <memory>

#include "Card.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace sim {

class CardShelf;
class SamDriver;

class SamSlotPanel : public QGroupBox {
    Q_OBJECT

  public:
    SamSlotPanel(int slot, SamDriver* driver, CardShelf* shelf, QWidget* parent = nullptr);

    void InsertClick();
    void RemoveClick();
    void Refresh();

  private:
    void Shelve();

    int slot_;
    SamDriver* driver_;
    CardShelf* shelf_;
    std::string shelfKey_;
    std::shared_ptr<Card> inSlot_;  // what this panel put in; null for a SAM placed otherwise
    QComboBox* model_ = nullptr;
    QPushButton* insert_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* state_ = nullptr;
};

}  // namespace sim
