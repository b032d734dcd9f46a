#include "StripePanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "MsrDriver.h"
#include "TrackInput.h"

namespace sim {

std::vector<int> StripePanel::DeviceNumbers(const std::vector<std::string>& readerNames) {
    std::vector<int> devices{1};
    for (const std::string& name : readerNames) {
        if (name.empty() || name.back() < '0' || name.back() > '9') continue;
        const int device = name.back() - '0';
        if (device < MsrDriver::kDeviceCount) devices.push_back(device);
    }
    std::sort(devices.begin(), devices.end());
    devices.erase(std::unique(devices.begin(), devices.end()), devices.end());
    return devices;
}

StripePanel::StripePanel(int deviceNo, const QString& readerName, MsrDriver* driver,
                         QWidget* parent)
    : QGroupBox(readerName.isEmpty() ? tr("Stripe reader %1").arg(deviceNo)
                                     : tr("Stripe reader %1 (%2)").arg(deviceNo).arg(readerName),
                parent),
      deviceNo_(deviceNo),
      driver_(driver) {
    const QString n = QString::number(deviceNo);
    setObjectName("Stripe" + n);

    auto* grid = new QGridLayout(this);
    for (int t = 0; t < kTracks; ++t) {
        const QString track = QString::number(t + 1);
        auto* label = new QLabel(tr("Track %1").arg(t + 1), this);
        label->setObjectName("StripeTrackLabel" + n + "_" + track);
        track_[t] = new QLineEdit(this);
        track_[t]->setObjectName("StripeTrack" + n + "_" + track);
        hex_[t] = new QCheckBox(QStringLiteral("hex"), this);
        hex_[t]->setObjectName("StripeHex" + n + "_" + track);
        grid->addWidget(label, t, 0);
        grid->addWidget(track_[t], t, 1);
        grid->addWidget(hex_[t], t, 2);
        connect(track_[t], &QLineEdit::textChanged, this, &StripePanel::TrackChange);
        connect(hex_[t], &QCheckBox::toggled, this, &StripePanel::TrackChange);
    }

    swipe_ = new QPushButton(tr("Swipe"), this);
    swipe_->setObjectName("StripeSwipe" + n);
    unreadable_ = new QPushButton(QStringLiteral("Unreadable swipe"), this);
    unreadable_->setObjectName("StripeUnreadable" + n);
    message_ = new QLabel(this);
    message_->setObjectName("StripeMessage" + n);
    message_->setWordWrap(true);
    // Room for a wrapped message, so showing one does not have to grow the window.
    message_->setMinimumHeight(2 * message_->fontMetrics().lineSpacing());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(swipe_);
    buttons->addWidget(unreadable_);
    buttons->addStretch(1);
    grid->addLayout(buttons, kTracks, 0, 1, 3);
    grid->addWidget(message_, kTracks + 1, 0, 1, 3);

    connect(swipe_, &QPushButton::clicked, this, &StripePanel::SwipeClick);
    connect(unreadable_, &QPushButton::clicked, this, &StripePanel::UnreadableClick);
}

bool StripePanel::ReadTracks(std::array<std::vector<uint8_t>, kTracks>* tracks) {
    for (int t = 0; t < kTracks; ++t) {
        TrackInput input = ParseTrack(t + 1, track_[t]->text(), hex_[t]->isChecked());
        if (!input.Ok()) {
            message_->setText(input.error);
            return false;
        }
        (*tracks)[t] = std::move(input.bytes);
    }
    return true;
}

void StripePanel::TrackChange() {
    std::array<std::vector<uint8_t>, kTracks> tracks;
    if (ReadTracks(&tracks)) message_->clear();
}

void StripePanel::Report(bool taken, const QString& what) {
    // The real reader ignores a swipe nobody reads: say so rather than fail silently.
    message_->setText(
        taken ? tr("%1: read by the waiting request.").arg(what)
              : tr("%1: no read was waiting on this reader; nothing happened.").arg(what));
}

void StripePanel::SwipeClick() {
    std::array<std::vector<uint8_t>, kTracks> tracks;
    if (!ReadTracks(&tracks)) return;  // refused, with the reason shown
    Report(driver_->Swipe(deviceNo_, tracks[0], tracks[1], tracks[2]), tr("Swiped"));
}

void StripePanel::UnreadableClick() {
    Report(driver_->SwipeUnreadable(deviceNo_), tr("Unreadable swipe"));
}

}  // namespace sim
