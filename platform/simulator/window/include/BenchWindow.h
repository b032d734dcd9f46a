// The "Virtual Bench" window: what a test engineer does by hand at a real bench, done on the
// virtual one. Per reader its card slot, the four SAM slots, per stripe reader its tracks and
// swipes. It follows the bench (a reader added, a card taken out by a test) by polling its
// change counter.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "BenchWindowApi.h"
#include "CardShelf.h"

class QTimer;
class QVBoxLayout;

namespace sim {

class CardSlotPanel;
class SamSlotPanel;

class BENCH_WINDOW_API BenchWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kPollMs = 250;

    explicit BenchWindow(QWidget* parent = nullptr);

    // The poll timer's handler: brings the window up to date when the bench changed.
    void PollTimer();

  private:
    void BuildReaderSections();  // card slots and stripe readers, for the bench's readers now
    void BuildSamSection();

    CardShelf shelf_;  // outlives the panels, which are rebuilt when the readers change
    QVBoxLayout* layout_ = nullptr;
    QWidget* readerSections_ = nullptr;
    std::vector<CardSlotPanel*> cardSlots_;
    std::vector<SamSlotPanel*> samSlots_;
    std::vector<std::string> readerNames_;
    uint64_t seenChange_ = 0;
    QTimer* poll_ = nullptr;
};

}  // namespace sim
