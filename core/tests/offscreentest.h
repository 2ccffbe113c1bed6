// The base of the tests that show real windows: one application object on
// the offscreen platform for each test suite (made when the suite starts
// unless the program already has one, deleted when the suite ends).
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

namespace core::test {

class OffscreenTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance())
      app_ = new QApplication(argc_, argv_);
  }
  static void TearDownTestSuite()
  {
    delete app_;
    app_ = nullptr;
  }

private:
  static inline int argc_ = 1;
  static inline char arg0_[] = "pleitor-test";
  static inline char* argv_[] = {arg0_, nullptr};
  static inline QApplication* app_ = nullptr;
};

}  // namespace core::test
