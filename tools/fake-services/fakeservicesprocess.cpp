// Starting and ending the fake-services program.
#include "tools/fake-services/fakeservicesprocess.h"

namespace fakeservices {

namespace {

constexpr int kStartMs = 30000;

}  // namespace

QString FakeServicesProcess::programPath() { return QStringLiteral(FAKE_SERVICES_PROGRAM); }

// Stopping here keeps the program from outliving the object that started it.
FakeServicesProcess::~FakeServicesProcess() { stop(); }

bool FakeServicesProcess::start(const QString& fixturesDir, const QString& journalFile)
{
  // Port 0 has the program choose a free port, which it then reports on its first line.
  QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fixtures"), fixturesDir};
  if (!journalFile.isEmpty())
    args << QStringLiteral("--journal") << journalFile;
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start(programPath(), args);
  if (!process_.waitForStarted(kStartMs)) {
    error_ = process_.errorString();
    return false;
  }
  // Waits until a whole line has arrived; each wait may take up to kStartMs, and a timeout records
  // the program's standard error.
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(kStartMs)) {
      error_ = QStringLiteral("no port line: ") + QString::fromLocal8Bit(process_.readAllStandardError());
      stop();
      return false;
    }
  }
  const QByteArray line = process_.readLine().trimmed();
  bool ok = false;
  // "port=41234" gives 41234. Any other first line leaves ok false and fails the start.
  port_ = line.startsWith("port=") ? static_cast<quint16>(line.mid(5).toUInt(&ok)) : 0;
  if (!ok || port_ == 0) {
    error_ = QStringLiteral("unexpected first line: ") + QString::fromLatin1(line);
    stop();
    return false;
  }
  return true;
}

void FakeServicesProcess::stop()
{
  // Returning early here lets stop be called before start or more than once.
  if (process_.state() == QProcess::NotRunning)
    return;
  // Asks the program to end, and kills it only if it has not ended within five seconds.
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QUrl FakeServicesProcess::url(const QString& path) const
{
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
}

}  // namespace fakeservices
