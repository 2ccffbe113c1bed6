#include "robot.h"

#include "session.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

namespace robotplx {

namespace {
constexpr int kReconnectDelayMs = 300;
constexpr int kSecondConnectionDelayMs = 200;
}

Robot::Robot(Options options, std::unique_ptr<CourtDriver> driver)
    : options_(std::move(options)), driver_(std::move(driver))
{
  if (!options_.transcript.isEmpty()) {
    transcript_.setFileName(options_.transcript);
    transcript_.open(QIODevice::Append | QIODevice::Text);
  }
}

Robot::~Robot() = default;

void Robot::start()
{
  connectNew();
}

void Robot::record(const QString& prefix, const QString& line)
{
  if (!transcript_.isOpen())
    return;
  // The account's password never reaches the transcript, as the program's
  // own trace keeps it out.
  // The header's item {"c":"USUARIO","v":"user/password"}.
  static const QRegularExpression password(QStringLiteral("(\"c\":\"USUARIO\",\"v\":\"[^/\"]*/)[^\"]*"));
  QString shown = line;
  shown.replace(password, QStringLiteral("\\1******"));
  transcript_.write((prefix + shown + u'\n').toUtf8());
  transcript_.flush();
}

void Robot::connectNew()
{
  if (quitting_)
    return;
  auto* session = new Session(*this, this);
  connect(session, &Session::connectFailed, this, [this, session] {
    session->deleteLater();
    if (session != current_ && current_)
      return;  // a second connection failed; the first goes on
    if (!options_.reconnect) {
      QCoreApplication::exit(1);
      return;
    }
    if (!refusedSince_.isValid())
      refusedSince_.start();
    if (refusedSince_.elapsed() > options_.connectWindowMs) {
      QCoreApplication::exit(1);  // the program is gone
      return;
    }
    current_ = nullptr;
    QTimer::singleShot(kReconnectDelayMs, this, &Robot::connectNew);
  });
  if (!current_)
    current_ = session;
  session->open();
}

void Robot::sessionConnected(Session* session)
{
  refusedSince_.invalidate();
  current_ = session;
}

void Robot::sessionEnded(Session* session)
{
  session->deleteLater();
  if (session != current_ || quitting_)
    return;
  current_ = nullptr;
  if (!options_.reconnect) {
    quit();
    return;
  }
  QTimer::singleShot(kReconnectDelayMs, this, &Robot::connectNew);
}

void Robot::lawsuitAnswered(Session* session)
{
  ++answered_;
  if (answered_ == options_.dropAfter) {
    session->abort();
    return;
  }
  if (answered_ == options_.reconnectAfter) {
    // A second connection while the first is still up, as a restarted
    // robot would make; the answers sent so far go out first.
    session->flush();
    QTimer::singleShot(kSecondConnectionDelayMs, this, [this] {
      Session* first = current_;
      current_ = nullptr;
      connectNew();
      if (!current_)
        current_ = first;
    });
  }
}

void Robot::quit()
{
  quitting_ = true;
  QCoreApplication::exit(0);
}

}  // namespace robotplx
