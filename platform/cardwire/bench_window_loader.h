// The "Virtual Bench" window beside a program that runs on the bench, without the card library
// linking Qt: the window is a library of its own, loaded only into a process where a Qt
// application object exists. A plain C caller of the card library never loads Qt.
#pragma once

namespace cardwire {

// Loads the bench window library (it lies beside this one) and asks it to show the window, once
// the process has a Qt application object; nothing otherwise. Any thread; cheap once shown.
void BringUpBenchWindow();

}  // namespace cardwire
