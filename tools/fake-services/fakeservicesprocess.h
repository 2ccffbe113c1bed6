// The fake-services program started from a test: runs it on a free port
// with a fixture folder, reads the port it chose, and ends it when the
// object goes. Tests that use it depend on the fake-services target.
#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>

namespace fakeservices {

class FakeServicesProcess {
public:
  // The program built beside this library.
  static QString programPath();

  FakeServicesProcess() = default;
  ~FakeServicesProcess();
  FakeServicesProcess(const FakeServicesProcess&) = delete;
  FakeServicesProcess& operator=(const FakeServicesProcess&) = delete;

  // Starts the program and waits for its "port=<n>" line. False (with
  // error()) when it does not start or does not say its port.
  bool start(const QString& fixturesDir, const QString& journalFile = {});
  void stop();

  quint16 port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  QUrl url(const QString& path) const;
  const QString& error() const { return error_; }

private:
  QProcess process_;
  quint16 port_ = 0;
  QString error_;
};

}  // namespace fakeservices
