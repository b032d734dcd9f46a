#include "BenchDemo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "BenchWindow.h"

namespace sim {
namespace {

enum class Act { Click, Choose, Type };

struct Step {
    int atMs;  // from the window's showing
    Act act;
    const char* control;  // objectName, in any of the program's windows
    const char* text;     // the item chosen or the text typed
};

// The console's reader choice, then a card change, a swipe and a SAM.
constexpr Step kRoad[] = {
    {800, Act::Click, "OKButton", nullptr},
    {1500, Act::Click, "RemoveCard0", nullptr},
    {2000, Act::Choose, "CardModel0", "SLE4442"},
    {2100, Act::Click, "InsertCard0", nullptr},
    {2600, Act::Type, "StripeTrack1_1", "%B4000123456789010^BENCH/DEMO^2512101?"},
    {2700, Act::Type, "StripeTrack1_2", ";4000123456789010=2512101?"},
    {2800, Act::Click, "StripeSwipe1", nullptr},
    {3200, Act::Choose, "SamModel1", "T=0 processor card"},
    {3300, Act::Click, "InsertSam1", nullptr},
};

// Several windows may have a control of that name (each dialog its "OKButton"): the one showing
// is the one a user would use.
template <typename W>
W* Find(const char* name) {
    W* hidden = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<W*> found = top->findChildren<W*>(QLatin1String(name));
        if (auto* self = qobject_cast<W*>(top); self && top->objectName() == QLatin1String(name))
            found.prepend(self);
        for (W* w : found) {
            if (w->isVisible()) return w;
            if (!hidden) hidden = w;
        }
    }
    return hidden;
}

void Run(const Step& step) {
    switch (step.act) {
        case Act::Click:
            if (auto* button = Find<QAbstractButton>(step.control); button && button->isVisible())
                button->click();  // a hidden one: that window is not up, so skip the step
            break;
        case Act::Choose:
            if (auto* box = Find<QComboBox>(step.control))
                box->setCurrentIndex(box->findText(QString::fromUtf8(step.text)));
            break;
        case Act::Type:
            if (auto* edit = Find<QLineEdit>(step.control))
                edit->setText(QString::fromUtf8(step.text));
            break;
    }
}

}  // namespace

void StartBenchDemo(BenchWindow* window) {
    for (const Step& step : kRoad) QTimer::singleShot(step.atMs, window, [&step] { Run(step); });
}

}  // namespace sim
