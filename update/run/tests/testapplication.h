// The Qt application object every test program of the update run needs
// (sockets, timers and widgets want one), made once; windows go to the
// offscreen platform unless told otherwise (the test list is read without a
// display too).
#pragma once

#include <QCoreApplication>

namespace update::test {

template <class App = QCoreApplication>
App& testApplication()
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // Never deleted: Qt's own globals may be gone by the time statics end.
  static App* app = new App(argc, argv);
  return *app;
}

}  // namespace update::test
