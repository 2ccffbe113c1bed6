// The program's end of the robot link on 127.0.0.1, with this test process
// as the robot: lines sent just before a robot closes its link and connects
// again are all handled, and before the new link is taken.
#include "update/robot/linktrace.h"
#include "update/robot/robotlink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>

using update::LinkTrace;
using update::RobotLink;

namespace {

QCoreApplication& app()
{
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static auto* a = new QCoreApplication(argc, argv);  // outlives the tests
  return *a;
}

bool waitFor(const std::function<bool()>& done, int msecs = 5000)
{
  QDeadlineTimer deadline(msecs);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

QByteArray numberedLine(const char* prefix, int n)
{
  // About 100 bytes, as a short answer line.
  return QByteArray(prefix) + QByteArray::number(n) + ' ' + QByteArray(90, 'x') + '\n';
}

// The robot answers fast and ends its link, and 300 ms later (here: at
// once) connects again. The program is busy with an answer meanwhile, so the
// rest of the first link's lines still wait in the kernel when the second
// connection comes in.
TEST(RobotLink, LinesOfAClosedLinkAreHandledBeforeTheNextConnection)
{
  app();
  LinkTrace trace;
  QStringList log;
  RobotLink link(trace, [&](const QString& t) { log << t; });
  ASSERT_TRUE(link.listen());
  link.setRobotProcess(QCoreApplication::applicationPid());

  constexpr int kFirstLinkLines = 600;
  QStringList events;
  QTcpSocket first;
  QTcpSocket second;
  bool busy = false;
  QObject::connect(&link, &RobotLink::connected, [&] { events << QStringLiteral("connected"); });
  QObject::connect(&link, &RobotLink::replacing, [&] { events << QStringLiteral("replacing"); });
  QObject::connect(&link, &RobotLink::disconnected, [&] { events << QStringLiteral("disconnected"); });
  QObject::connect(&link, &RobotLink::lineReceived, [&](const QString& line) {
    events << line.left(line.indexOf(u' '));
    if (line.startsWith(QLatin1String("a0 ")) && !busy) {
      busy = true;
      // While the program handles the first answer, the robot sends the
      // rest, closes, and connects again.
      for (int i = 1; i < kFirstLinkLines; ++i)
        first.write(numberedLine("a", i));
      while (first.bytesToWrite() > 0)
        ASSERT_TRUE(first.waitForBytesWritten(2000));
      first.disconnectFromHost();
      second.connectToHost(QHostAddress::LocalHost, link.port());
      ASSERT_TRUE(second.waitForConnected(2000));
      second.write(numberedLine("b", 0));
      ASSERT_TRUE(second.waitForBytesWritten(2000));
    }
  });

  first.connectToHost(QHostAddress::LocalHost, link.port());
  ASSERT_TRUE(waitFor([&] { return link.isConnected(); }));
  first.write(numberedLine("a", 0));
  ASSERT_TRUE(waitFor([&] { return events.contains(QStringLiteral("b0")); })) << events.join(u',').toStdString();

  QStringList expected{QStringLiteral("connected")};
  for (int i = 0; i < kFirstLinkLines; ++i)
    expected << QStringLiteral("a%1").arg(i);
  // The first link's end is seen either as its close or as the second
  // connection replacing it; either way after its last line.
  ASSERT_GT(events.size(), kFirstLinkLines + 2);
  const QString end = events[kFirstLinkLines + 1];
  EXPECT_TRUE(end == QLatin1String("disconnected") || end == QLatin1String("replacing")) << end.toStdString();
  expected << end << QStringLiteral("connected") << QStringLiteral("b0");
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(link.isConnected());
}

}  // namespace
