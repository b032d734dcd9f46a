// One application object for the whole test run, as the program has.
#include <gtest/gtest.h>

#include "vcl.h"

namespace {

class VclEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "vcl_test";
        static char* argv[] = {name, nullptr};
        app_ = new TApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    TApplication* app_ = nullptr;
};

[[maybe_unused]] const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new VclEnvironment);

}  // namespace
