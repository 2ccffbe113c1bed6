/*
 * Qt-backed desktop actions for the main window. Most calls pass straight through to
 * QDesktopServices, QProcess, the event loop or the desktop-entry helper.
 */
#include "app/desktop.h"

#include "app/desktopentry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QProcess>
#include <QThread>

namespace app {

bool SystemDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool SystemDesktop::startProgram(const QString& program) { return QProcess::startDetached(program, {}); }

// Keeps the interface responsive for the whole wait: it processes events for up to 50 ms, then
// sleeps 10 ms, until the deadline passes.
void SystemDesktop::wait(int milliseconds)
{
  const QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
}

void SystemDesktop::processEvents() { QCoreApplication::processEvents(); }

QString SystemDesktop::desktopFolder() const { return DesktopEntry::desktopFolder(); }

}  // namespace app
