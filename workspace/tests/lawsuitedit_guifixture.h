// The fixture tree in real (offscreen) widgets, for the edit and move
// window tests: one QApplication for the test program, the fixture
// session with the main tree built.
#pragma once

#include "workspacefixture.h"

#include "workspace/lawsuittreecontroller.h"
#include "workspace/treemodel.h"

#include <QApplication>

namespace workspace::test {

class WindowTest : public ::testing::Test {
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

  void SetUp() override
  {
    ASSERT_TRUE(fx.opened);
    tree.recarregaArvore();
  }

  static inline int argc_ = 1;
  static inline char arg0_[] = "windowtest";
  static inline char* argv_[] = {arg0_, nullptr};
  static inline QApplication* app_ = nullptr;

  FixtureSession fx;
  TreeModel model;
  RecordingPageHost page;
  LawsuitTreeController tree{fx.dados(), model, fx.courts, fx.inst.prompt, page};
};

}  // namespace workspace::test
