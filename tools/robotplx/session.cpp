#include "session.h"

#include "robot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace robotplx {

namespace {

constexpr int kHoldPollMs = 50;
constexpr int kSplitPieces = 3;
// No new lawsuit is started while this much is still to be written to the
// program: a robot answering at once cannot outrun the program's reading by
// more, and its memory stays flat.
constexpr qint64 kMaxUnsentBytes = 1 << 20;

QString compact(const QJsonObject& object)
{
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject item(const QString& name, const QString& value)
{
  return QJsonObject{{QStringLiteral("c"), name}, {QStringLiteral("v"), value}};
}

QJsonObject headerAnswer(const QString& refusal)
{
  QJsonObject answer;
  if (refusal == QLatin1String("mapping")) {
    answer = QJsonObject{
        {QStringLiteral("classeErro"), QStringLiteral("AutenticacaoException")},
        {QStringLiteral("tipoErro"), QStringLiteral("USUARIO_INVALIDO")},
        {QStringLiteral("mensagemErro"),
         QStringLiteral("response mapping error: {\"status\":401,\"message\":\"Usuário ou senha inválidos\"}")}};
  } else if (refusal == QLatin1String("mensagem")) {
    answer = QJsonObject{{QStringLiteral("principal"),
                          QJsonArray{item(QStringLiteral("mensagem"), QStringLiteral("Usuário ou senha inválidos"))}}};
  } else {
    answer = QJsonObject{{QStringLiteral("principal"), QJsonArray{item(QStringLiteral("situacao"), QStringLiteral("ok"))}}};
  }
  return QJsonObject{{QStringLiteral("cabecalhoRespostas"), answer}};
}

}  // namespace

Session::Session(Robot& robot, QObject* parent) : QObject(parent), robot_(robot), socket_(new QTcpSocket(this))
{
  connect(socket_, &QTcpSocket::connected, this, &Session::onConnected);
  connect(socket_, &QTcpSocket::readyRead, this, &Session::onReadyRead);
  connect(socket_, &QTcpSocket::disconnected, this, &Session::onDisconnected);
  // From the event loop, never inside a write of send().
  connect(
      socket_, &QTcpSocket::bytesWritten, this,
      [this] {
        if (!ended_ && !queue_.isEmpty() && socket_->bytesToWrite() <= kMaxUnsentBytes)
          pump();
      },
      Qt::QueuedConnection);
  connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    if (ended_)
      return;
    if (!connected_) {
      ended_ = true;
      emit connectFailed();
    } else if (socket_->state() == QAbstractSocket::UnconnectedState) {
      onDisconnected();
    }
  });
}

void Session::open()
{
  socket_->connectToHost(QStringLiteral("127.0.0.1"), robot_.options().port);
}

void Session::flush()
{
  while (socket_->bytesToWrite() > 0 && socket_->waitForBytesWritten(1000)) {
  }
}

void Session::abort()
{
  flush();  // what was sent before the drop still arrives
  socket_->abort();
}

bool Session::isConnected() const
{
  return socket_->state() == QAbstractSocket::ConnectedState;
}

void Session::onConnected()
{
  connected_ = true;
  robot_.sessionConnected(this);
  send(QStringLiteral("pid=") + QString::number(QCoreApplication::applicationPid()));
}

void Session::onDisconnected()
{
  if (ended_)
    return;
  ended_ = true;
  robot_.sessionEnded(this);
}

void Session::onReadyRead()
{
  buffer_.append(socket_->readAll());
  for (int lf = buffer_.indexOf('\n'); lf >= 0 && !ended_; lf = buffer_.indexOf('\n')) {
    const QString line = QString::fromUtf8(buffer_.left(lf)).trimmed();
    buffer_.remove(0, lf + 1);
    robot_.record(QStringLiteral("< "), line);
    onLine(line);
  }
}

void Session::onLine(const QString& line)
{
  if (line == QLatin1String("QUIT")) {
    robot_.quit();
    return;
  }
  if (line == QLatin1String("EOF")) {
    eof_ = true;
    finishIfDone();
    return;
  }
  if (line.startsWith(QLatin1String("PLX ")))
    return;
  const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
  if (object.value(QStringLiteral("cabecalhoConsultas")).isObject()) {
    answerHeader(object);
  } else if (object.value(QStringLiteral("pedido")).isObject()) {
    queue_.append(object.value(QStringLiteral("pedido")).toObject());
    pump();
  }
}

void Session::answerHeader(const QJsonObject& header)
{
  const QString hold = robot_.options().holdHeaderFile;
  if (!hold.isEmpty() && !QFile::exists(hold)) {
    QTimer::singleShot(kHoldPollMs, this, [this, header] {
      if (!ended_)
        answerHeader(header);
    });
    return;
  }
  send(compact(headerAnswer(robot_.options().refuseHeader)));
}

void Session::pump()
{
  if (socket_->bytesToWrite() > kMaxUnsentBytes)
    return;  // bytesWritten pumps again
  const int parallel = qBound(1, robot_.options().parallel, kSlots);
  for (int i = 0; i < parallel && !queue_.isEmpty(); ++i) {
    if (busy_[i])
      continue;
    busy_[i] = true;
    const QJsonObject pedido = queue_.takeFirst();
    const int slot = i + 1;
    send(QString::number(slot) + u'P' + compact(QJsonObject{{QStringLiteral("pedido"), pedido}}));
    send(QString::number(slot) + QStringLiteral("DConsultando ") + pedido.value(QStringLiteral("siglaOrgao")).toString());
    QTimer::singleShot(robot_.options().delayMs, this, [this, slot, pedido] { finish(slot, pedido); });
  }
}

void Session::finish(int slot, const QJsonObject& pedido)
{
  if (ended_)
    return;
  QJsonObject resposta = robot_.driver().answer(pedido);
  // A recorded answer may claim another request ("pedidoRespondido"): the
  // hostile robot the program's tests need.
  const QJsonObject claimed = resposta.take(QStringLiteral("pedidoRespondido")).toObject();
  resposta.insert(QStringLiteral("pedido"), claimed.isEmpty() ? pedido : claimed);
  if (!resposta.contains(QStringLiteral("data")))
    resposta.insert(QStringLiteral("data"), QDateTime::currentDateTime().toString(Qt::ISODate));
  send(QString::number(slot) + u'R' + compact(QJsonObject{{QStringLiteral("resposta"), resposta}}));
  busy_[slot - 1] = false;
  robot_.lawsuitAnswered(this);
  if (ended_ || !isConnected())
    return;
  pump();
  finishIfDone();
}

void Session::finishIfDone()
{
  if (!eof_ || !queue_.isEmpty())
    return;
  for (bool b : busy_)
    if (b)
      return;
  socket_->disconnectFromHost();
}

void Session::send(const QString& line)
{
  if (!isConnected())
    return;
  robot_.record(QStringLiteral("> "), line);
  const QByteArray bytes = line.toUtf8() + '\n';
  if (!robot_.options().splitLines || bytes.size() < kSplitPieces) {
    socket_->write(bytes);
    return;
  }
  // Pieces written and flushed one by one, so they arrive in separate reads.
  const qsizetype piece = bytes.size() / kSplitPieces;
  for (int i = 0; i < kSplitPieces; ++i) {
    const qsizetype from = i * piece;
    const qsizetype size = i == kSplitPieces - 1 ? bytes.size() - from : piece;
    socket_->write(bytes.mid(from, size));
    socket_->waitForBytesWritten(1000);
    QThread::msleep(5);
  }
}

}  // namespace robotplx
