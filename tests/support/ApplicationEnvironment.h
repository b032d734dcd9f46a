// One application object for the whole test run, as the program has: made before the first
// test, destroyed after the last. `App` is QApplication, or the toolkit layer's TApplication.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace testsupport {

template <typename App>
class ApplicationEnvironment : public ::testing::Environment {
  public:
    // `before` runs first, for what must come before the application object (its screen).
    explicit ApplicationEnvironment(std::function<void()> before) : before_(std::move(before)) {}

    void SetUp() override {
        if (before_) before_();
        name_ = program_invocation_short_name;  // the test program's, as a program has its own
        argv_[0] = name_.data();
        application_ = std::make_unique<App>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

  private:
    std::function<void()> before_;
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<App> application_;
};

// Registers the environment; call it in a namespace-scope initialiser.
template <typename App>
const ::testing::Environment* AddApplicationEnvironment(std::function<void()> before = {}) {
    return ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment<App>(std::move(before)));
}

}  // namespace testsupport
