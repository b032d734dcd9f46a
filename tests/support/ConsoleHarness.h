// Test harness for the console's windows: one application object for the whole run, the five
// windows created in start-up order (each global assigned before its constructor, as the
// application object does) and a recording message presenter.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <new>

#include "StartUp.h"
#include "About.h"
#include "CardStatusForm.h"
#include "DataForm.h"
#include "RecordingPresenter.h"
#include "SelectForm.h"
#include "ToolkitApplication.h"
#include "ZeroAlloc.h"
#include "ZorForm.h"
#include "vcl.h"

// Makes `window` the active window, as the user's click on it would.
inline void ActivateWindow(QWidget* window) {
    window->activateWindow();
    // The offscreen platform keeps a hidden window as its focus window and announces no
    // activation when it is shown again.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
}

// A key as the window system delivers it: to the focused widget of the active window.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_EQ(focus->window(), QApplication::activeWindow());
    QTest::keyClick(focus, key, modifiers);
}

// The five windows and the recording presenter, over whatever card library is linked.
class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetZeroAllocator(nullptr);
        previous_ = SetMessagePresenter(&boxes);
    }

    void TearDown() override {
        DestroyWindows();
        SetMessagePresenter(previous_);
        SetZeroAllocator(nullptr);
    }

    // Start-up: the five windows in their order.
    void Start() {
        CreateWindows([](auto*& form) { ConstructForm(form); });
    }

    static TMemo* Log() { return MainForm->ScardRespon; }
    static QStringList Lines() { return MainForm->ScardRespon->Lines(); }

    RecordingPresenter boxes;

  private:
    MessagePresenter* previous_ = nullptr;
};
