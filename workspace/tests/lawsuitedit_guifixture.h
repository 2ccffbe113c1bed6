// The fixture tree in real (offscreen) widgets, for the edit and move
// window tests: one QApplication for the test program, the fixture
// session with the main tree built.
#pragma once

#include "workspacefixture.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/treemodel.h"

#include "core/tests/offscreentest.h"

#include <QApplication>

namespace workspace::test {

class WindowTest : public core::test::OffscreenTest {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(fx.opened);
    tree.recarregaArvore();
  }

  FixtureSession fx;
  TreeModel model;
  RecordingPageHost page;
  LawsuitTreeController tree{fx.dados(), model, fx.courts, fx.inst.prompt, page};
};

}  // namespace workspace::test
