// The peer of a loop-back connection mapped to its process, and the ancestry
// test that decides whether that process belongs to a started program.
#include "platform/peerprocess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kClient = QStringLiteral(PLEITOR_BINARY_DIR "/platform/tests/peerclient");

class Listener {
public:
  Listener() { EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0)); }
  quint16 port() const { return server_.serverPort(); }
  // The next accepted connection (owned by the server).
  QTcpSocket* accept()
  {
    if (!server_.hasPendingConnections() && !server_.waitForNewConnection(10000))
      return nullptr;
    return server_.nextPendingConnection();
  }

private:
  QTcpServer server_;
};

// A peerclient process connected to the listener; "child" connects through
// a child of the started process.
class Client {
public:
  Client(quint16 port, bool throughChild)
  {
    QStringList args{QString::number(port)};
    if (throughChild)
      args << QStringLiteral("child");
    proc_.start(kClient, args);
    EXPECT_TRUE(proc_.waitForStarted(5000));
    EXPECT_TRUE(proc_.waitForReadyRead(10000));
    const QString line = QString::fromLatin1(proc_.readLine()).trimmed();
    connectedPid_ = line.section(u' ', 1).toLongLong();
  }
  ~Client()
  {
    proc_.closeWriteChannel();
    if (!proc_.waitForFinished(5000))
      proc_.kill();
  }
  qint64 startedPid() const { return proc_.processId(); }
  qint64 connectedPid() const { return connectedPid_; }

private:
  QProcess proc_;
  qint64 connectedPid_ = 0;
};

TEST(PeerProcess, ConnectionOfThisProcessIsFoundAndIsItsOwnAncestor)
{
  Listener listener;
  QTcpSocket own;
  own.connectToHost(QHostAddress::LocalHost, listener.port());
  ASSERT_TRUE(own.waitForConnected(5000));
  QTcpSocket* accepted = listener.accept();
  ASSERT_NE(accepted, nullptr);
  QString error;
  const QList<qint64> pids = platform::peerProcessIds(accepted->socketDescriptor(), &error);
  EXPECT_TRUE(pids.contains(QCoreApplication::applicationPid())) << error.toStdString();
  EXPECT_TRUE(platform::isSameOrDescendant(QCoreApplication::applicationPid(), QCoreApplication::applicationPid()));
}

TEST(PeerProcess, StartedProcessAndItsChildrenBelongToIt)
{
  struct Case {
    const char* name;
    bool throughChild;
  };
  for (const Case c : {Case{"started process", false}, Case{"child of the started process", true}}) {
    SCOPED_TRACE(c.name);
    Listener listener;
    Client client(listener.port(), c.throughChild);
    QTcpSocket* accepted = listener.accept();
    ASSERT_NE(accepted, nullptr);
    QString error;
    const QList<qint64> pids = platform::peerProcessIds(accepted->socketDescriptor(), &error);
    ASSERT_EQ(pids.size(), 1) << error.toStdString();
    EXPECT_EQ(pids.first(), client.connectedPid());
    EXPECT_EQ(pids.first() == client.startedPid(), !c.throughChild);
    EXPECT_TRUE(platform::isSameOrDescendant(pids.first(), client.startedPid()));
    // The test process started it, so it descends from us as well...
    EXPECT_TRUE(platform::isSameOrDescendant(pids.first(), QCoreApplication::applicationPid()));
    // ...but we do not descend from it.
    EXPECT_FALSE(platform::isSameOrDescendant(QCoreApplication::applicationPid(), client.startedPid()));
  }
}

TEST(PeerProcess, UnrelatedProcessesAreNotDescendants)
{
  Listener listener;
  Client first(listener.port(), false);
  QTcpSocket* a = listener.accept();
  Client second(listener.port(), false);
  QTcpSocket* b = listener.accept();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const QList<qint64> pa = platform::peerProcessIds(a->socketDescriptor());
  const QList<qint64> pb = platform::peerProcessIds(b->socketDescriptor());
  ASSERT_EQ(pa.size(), 1);
  ASSERT_EQ(pb.size(), 1);
  EXPECT_NE(pa.first(), pb.first());
  EXPECT_FALSE(platform::isSameOrDescendant(pa.first(), second.startedPid()));
  EXPECT_FALSE(platform::isSameOrDescendant(pb.first(), first.startedPid()));
  EXPECT_FALSE(platform::isSameOrDescendant(-1, first.startedPid()));
  EXPECT_FALSE(platform::isSameOrDescendant(pa.first(), 0));
}

TEST(PeerProcess, ClosedPeerOrNonSocketGivesNothing)
{
  Listener listener;
  qint64 descriptor = -1;
  {
    QTcpSocket own;
    own.connectToHost(QHostAddress::LocalHost, listener.port());
    ASSERT_TRUE(own.waitForConnected(5000));
    QTcpSocket* accepted = listener.accept();
    ASSERT_NE(accepted, nullptr);
    descriptor = accepted->socketDescriptor();
    own.abort();
  }
  QString error;
  EXPECT_TRUE(platform::peerProcessIds(descriptor, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(platform::peerProcessIds(0, &error).isEmpty());  // standard input is no socket
}

}  // namespace
