// Helper for the peer-process tests.
//
//   peerclient PORT          connects to 127.0.0.1:PORT, prints "PID <own pid>",
//                            and keeps the connection until standard input closes
//   peerclient PORT child    does the same through a child process of its own
#include <QCoreApplication>
#include <QProcess>
#include <QTcpSocket>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc < 2)
    return 2;
  const QString port = QString::fromLatin1(argv[1]);
  if (argc > 2) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setInputChannelMode(QProcess::ForwardedInputChannel);
    child.start(QCoreApplication::applicationFilePath(), {port});
    if (!child.waitForStarted(5000))
      return 3;
    child.waitForFinished(-1);
    return child.exitCode();
  }
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), port.toUShort());
  if (!socket.waitForConnected(5000))
    return 4;
  std::printf("PID %lld\n", static_cast<long long>(QCoreApplication::applicationPid()));
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
