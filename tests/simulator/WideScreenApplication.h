// One application object for a test executable's whole run, on the bench machine's screen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "WideScreen.h"

class WideScreenApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "bench_window_test";
        static char* argv[] = {name, nullptr};
        UseWideScreen();
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

  private:
    std::unique_ptr<QApplication> application_;
};
