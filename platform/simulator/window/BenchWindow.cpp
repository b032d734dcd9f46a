#include "BenchWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "Bench.h"
#include "CardSlotPanel.h"
#include "MsrDriver.h"
#include "SamDriver.h"
#include "SamSlotPanel.h"
#include "StripePanel.h"

namespace sim {

BenchWindow::BenchWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("BenchWindow");
    setWindowTitle(QStringLiteral("Virtual Bench"));
    // A side window: closing the console ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    Bench& bench = Bench::Instance();
    bench.Start();
    layout_ = new QVBoxLayout(this);
    seenChange_ = bench.ChangeCount();
    BuildReaderSections();
    BuildSamSection();

    poll_ = new QTimer(this);
    poll_->setObjectName("BenchPoll");
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &BenchWindow::PollTimer);
    poll_->start();
}

void BenchWindow::BuildReaderSections() {
    Bench& bench = Bench::Instance();
    readerNames_ = bench.ReaderNames();
    cardSlots_.clear();
    delete readerSections_;
    readerSections_ = new QWidget(this);
    readerSections_->setObjectName("ReaderSections");
    auto* column = new QVBoxLayout(readerSections_);
    column->setContentsMargins(0, 0, 0, 0);

    auto* cards = new QGroupBox(tr("Card slots"), readerSections_);
    cards->setObjectName("CardSlots");
    auto* cardColumn = new QVBoxLayout(cards);
    for (size_t r = 0; r < readerNames_.size(); ++r) {
        auto* panel = new CardSlotPanel(r, readerNames_[r], &shelf_, cards);
        cardSlots_.push_back(panel);
        cardColumn->addWidget(panel);
    }
    if (readerNames_.empty()) {
        auto* none = new QLabel(tr("The bench has no reader."), cards);
        none->setObjectName("NoReader");
        cardColumn->addWidget(none);
    }
    column->addWidget(cards);

    auto* stripes = new QGroupBox(tr("Stripe readers"), readerSections_);
    stripes->setObjectName("StripeReaders");
    auto* stripeColumn = new QHBoxLayout(stripes);  // side by side: the window stays low
    if (MsrDriver* msr = bench.Msr()) {
        for (int device : StripePanel::DeviceNumbers(readerNames_)) {
            QString reader;
            for (const std::string& name : readerNames_)
                if (!name.empty() && name.back() == '0' + device)
                    reader = QString::fromStdString(name);
            stripeColumn->addWidget(new StripePanel(device, reader, msr, stripes));
        }
    } else {
        auto* none = new QLabel(tr("No stripe reader driver on this bench."), stripes);
        none->setObjectName("NoStripeDriver");
        stripeColumn->addWidget(none);
    }
    column->addWidget(stripes);
    layout_->insertWidget(0, readerSections_);
}

void BenchWindow::BuildSamSection() {
    auto* sams = new QGroupBox(tr("SAM slots"), this);
    sams->setObjectName("SamSlots");
    auto* grid = new QGridLayout(sams);
    if (SamDriver* sam = Bench::Instance().Sam()) {
        for (int s = 0; s < SamDriver::kSlotCount; ++s) {
            auto* panel = new SamSlotPanel(s, sam, &shelf_, sams);
            samSlots_.push_back(panel);
            grid->addWidget(panel, s / 2, s % 2);
        }
    } else {
        auto* none = new QLabel(tr("No SAM slot driver on this bench."), sams);
        none->setObjectName("NoSamDriver");
        grid->addWidget(none, 0, 0);
    }
    layout_->addWidget(sams);
}

void BenchWindow::PollTimer() {
    Bench& bench = Bench::Instance();
    const uint64_t change = bench.ChangeCount();
    if (change != seenChange_) {
        seenChange_ = change;
        if (bench.ReaderNames() != readerNames_)
            BuildReaderSections();
        else
            for (CardSlotPanel* panel : cardSlots_) panel->Refresh();
    }
    // The SAM driver keeps no change counter; asking it is cheap.
    for (SamSlotPanel* panel : samSlots_) panel->Refresh();
}

}  // namespace sim
