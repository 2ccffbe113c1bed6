// What the main window does on the user's desktop: open an address in the
// default browser, start a program, wait while events go through, let
// pending events through, and the folder where the desktop shortcut goes.
// SystemDesktop is the real one; tests keep the desktop out.
#pragma once

#include <QString>
#include <QUrl>

namespace app {

class Desktop {
public:
  virtual ~Desktop() = default;
  virtual bool openUrl(const QUrl& url) = 0;             // default browser
  virtual bool startProgram(const QString& program) = 0; // detached
  virtual void wait(int milliseconds) = 0;               // lets events through
  virtual void processEvents() = 0;
  virtual QString desktopFolder() const = 0;
};

// Qt's own: the default browser, a detached process, a wait that lets
// events through, the user's desktop folder.
class SystemDesktop : public Desktop {
public:
  bool openUrl(const QUrl& url) override;
  bool startProgram(const QString& program) override;
  void wait(int milliseconds) override;
  void processEvents() override;
  QString desktopFolder() const override;
};

}  // namespace app
