// The fixture of the tests that run the whole program on a temporary
// installation in offscreen windows: the application object, the
// installation and a program made on it with the desktop kept out and the
// installation's clock.
#pragma once

#include "appfixture.h"

#include "app/principal.h"
#include "app/windows/pleitorprogram.h"

#include <QApplication>
#include <QUuid>

#include <memory>

namespace app::test {

class ProgramTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance())
      new QApplication(argc_, argv_);
  }

  std::unique_ptr<PleitorProgram> makeProgram(const QStringList& arguments = {})
  {
    PleitorProgram::Options o;
    o.environment = inst.environment();
    o.arguments = arguments;
    o.instanceName = QStringLiteral("PleitorMutex-test-") + QUuid::createUuid().toString(QUuid::Id128);
    o.prompt = &inst.prompt;
    o.desktop = &inst.desktop;
    o.clock = &inst.clock;
    return std::make_unique<PleitorProgram>(std::move(o));
  }

  // A program made and started, its start-up over; null (the test told
  // why) when it did not start.
  std::unique_ptr<PleitorProgram> runProgram(const QStringList& arguments = {})
  {
    auto program = makeProgram(arguments);
    if (const auto failure = program->start()) {
      ADD_FAILURE() << "the program did not start";
      return nullptr;
    }
    if (!waitFor([&] { return program->principal()->started(); })) {
      ADD_FAILURE() << "the start-up did not end";
      return nullptr;
    }
    return program;
  }

  static inline int argc_ = 1;
  static inline char arg0_[] = "pleitor-test";
  static inline char* argv_[] = {arg0_, nullptr};

  Installation inst;
};

}  // namespace app::test
