// Timers on the window thread.
#include "vcl.h"

TTimer::TTimer(QObject* owner, const QString& name) : timer_(new QTimer(owner)) {
    timer_->setObjectName(name);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { RunHandler(OnTimer); });
}

TTimer::~TTimer() {
    delete timer_.data();
}

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    Update();  // a running timer starts its new interval now
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void TTimer::Update() {
    if (!timer_) return;
    // An interval of 0 is a stopped timer, not one that fires on every pass of the loop.
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
    else
        timer_->stop();
}
