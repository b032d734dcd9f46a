// One stripe reader of the simulated stripe driver: three tracks typed as text or hexadecimal,
// Swipe, "Unreadable swipe", and a line that says what became of the last swipe.
#pragma once

#include <QGroupBox>
#include <array>
#include <string>
#include <vector>

#include "BenchWindowApi.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sim {

class MsrDriver;

class BENCH_WINDOW_API StripePanel : public QGroupBox {
    Q_OBJECT

  public:
    static constexpr int kTracks = 3;

    StripePanel(int deviceNo, const QString& readerName, MsrDriver* driver,
                QWidget* parent = nullptr);

    // The device numbers that have a stripe reader: the last digit of each reader's name that
    // is a valid device number, and always 1 (the self-service reader's).
    static std::vector<int> DeviceNumbers(const std::vector<std::string>& readerNames);

    void SwipeClick();
    void UnreadableClick();
    // Checks the tracks as they are typed, so a bad one is flagged before the swipe.
    void TrackChange();

  private:
    bool ReadTracks(std::array<std::vector<uint8_t>, kTracks>* tracks);
    void Report(bool taken, const QString& what);

    int deviceNo_;
    MsrDriver* driver_;
    std::array<QLineEdit*, kTracks> track_{};
    std::array<QCheckBox*, kTracks> hex_{};
    QPushButton* swipe_ = nullptr;
    QPushButton* unreadable_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace sim
