// One reader's card slot: a model to insert, Insert, Remove, and what the slot holds now.
#pragma once

#include <QGroupBox>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace sim {

class CardShelf;

class CardSlotPanel : public QGroupBox {
    Q_OBJECT

  public:
    // reader: the bench's index of the reader named name.
    CardSlotPanel(size_t reader, const std::string& name, CardShelf* shelf,
                  QWidget* parent = nullptr);

    void InsertClick();
    void RemoveClick();
    // Shows what the slot holds now.
    void Refresh();

  private:
    void Shelve();  // the card in the slot, kept for a later Insert

    size_t reader_;
    std::string shelfKey_;
    CardShelf* shelf_;
    QComboBox* model_ = nullptr;
    QPushButton* insert_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* state_ = nullptr;
};

}  // namespace sim
