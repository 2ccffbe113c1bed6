/*
 * Wires a RobotLink, a RobotProcess, a LinkTrace and a RobotRequestList into the robot's life and
 * run. iniciaRobot() ends any previous robot, listens and starts the process with the port;
 * encerraRobot() asks the robot to quit, then ends it. onLine() takes "pid=" lines first and then
 * routes by headerAccepted_ and headerPending_: the header's answer goes to onHeaderAnswer() and
 * slot lines go to onSlotLine(). enviaCabecalho() must come before any slot line can be read,
 * since only an accepted header opens that route.
 */
#include "update/robot/robotchannel.h"

#include "update/robot/javaruntimeswap.h"
#include "update/robot/robotanswer.h"
#include "update/robot/robotline.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace update {

namespace {
const QString kQuit = QStringLiteral("QUIT");
const QString kEof = QStringLiteral("EOF");
const QString kStartFailed = QStringLiteral("Falha ao executar RobotPlx!");
// The header answer readRobotHeaderAnswer() could not read.
const char* const kUnreadableHeader = QT_TRANSLATE_NOOP("RobotHeader", "Erro processando cabecalho de resposta.");
constexpr int kLoggedPayload = 500;  // characters of an odd line kept in the log
}  // namespace

// Relies on env_ and trace_ being declared before link_ and process_, so both are already built
// when they are handed over here.
RobotChannel::RobotChannel(Environment env, QObject* parent)
    : QObject(parent), env_(std::move(env)), link_(trace_, [this](const QString& t) { log(t); }), process_(env_.parentDir)
{
  connect(&link_, &RobotLink::replacing, this, &RobotChannel::reconnecting);
  connect(&link_, &RobotLink::connected, this, &RobotChannel::onConnected);
  connect(&link_, &RobotLink::disconnected, this, &RobotChannel::onDisconnected);
  connect(&link_, &RobotLink::lineReceived, this, &RobotChannel::onLine);
}

RobotChannel::~RobotChannel()
{
  // No event of this channel or its owner may run from here on: the waits
  // below are quiet.
  link_.disconnect(this);
  if (link_.isConnected() && link_.send(kQuit)) {
    link_.flush();
    process_.waitForEnd(env_.quitGraceMsecs, RobotProcess::Wait::Quiet);
  }
  // What is left of the robot's group ends with the process object.
}

void RobotChannel::log(const QString& text) const
{
  if (env_.log)
    env_.log(text);
}

// ---- the robot's life ---------------------------------------------------------

bool RobotChannel::endPreviousRobot()
{
  if (process_.pid() <= 0 || !process_.isRunning())
    return true;
  log(QStringLiteral("Aguardando encerrar o Robot para reinicio"));
  // A connected robot is asked to quit and given time; one that is not
  // connected cannot be asked, so its group is ended at once.
  const bool asked = link_.isConnected() && link_.send(kQuit);
  // Terminates when QUIT could not be sent or the robot did not end within restartWaitMsecs.
  if (!asked || !process_.waitForEnd(env_.restartWaitMsecs))
    process_.terminate(env_.terminateGraceMsecs);
  return !process_.isRunning();
}

void RobotChannel::iniciaRobot()
{
  // An empty runtimeUpdateAllowed counts as allowed; a failed swap is only logged, and the start
  // goes on.
  if (!env_.runtimeUpdateAllowed || env_.runtimeUpdateAllowed())
    JavaRuntimeSwap(env_.parentDir, [this](const QString& t) { log(t); }).run();
  log(QStringLiteral("Iniciando Robot..."));
  if (!endPreviousRobot()) {
    const QString text = QStringLiteral("O Robot anterior ainda está em execução; novo Robot não iniciado.");
    trace_.append(text);
    log(text);
    return;
  }
  trace_.clear();
  emit robotReady(false);
  if (link_.isListening()) {
    trace_.append(QStringLiteral("SrvWSocket já está aguardando conexão"));
  } else {
    QString error;
    if (link_.listen(&error)) {
      trace_.append(QStringLiteral("Porta ") + QString::number(link_.port()));
    } else {
      trace_.append(QStringLiteral("Falha ao abrir a porta do RobotPlx: ") + error);
      log(QStringLiteral("Falha ao abrir a porta do RobotPlx: ") + error);
    }
  }
  // Forgets the last robot's pid, so a value seen later comes from the new robot.
  reportedPid_ = 0;
  link_.setRobotProcess(0);
  // Lifts the cancel mark, so onLine no longer ignores the new robot's lines.
  if (env_.clearCancelled)
    env_.clearCancelled();
  QString error;
  // No process is started without a listening port, since the process is started with that port.
  if (link_.isListening() && process_.start(link_.port(), env_.homologation, &error)) {
    link_.setRobotProcess(process_.pid());
    log(QStringLiteral("robotAppProcHandle = ") + QString::number(process_.pid()));
    return;
  }
  trace_.append(kStartFailed);
  log(kStartFailed + (error.isEmpty() ? QString() : QStringLiteral(" ") + error));
  log(QStringLiteral("robotAppProcHandle = 0"));
}

bool RobotChannel::encerraRobot()
{
  const bool quitSent = link_.isConnected() && link_.send(kQuit);
  // Without a started process only the link can be closed, and only when no QUIT went out on it.
  if (process_.pid() <= 0) {
    if (!quitSent)
      link_.close();
    return false;  // never started by us: nothing we can end
  }
  if (process_.isRunning()) {
    if (quitSent)
      process_.waitForEnd(env_.quitGraceMsecs);
    if (process_.isRunning())
      process_.terminate(env_.terminateGraceMsecs);
  }
  // A robot that is still running keeps its pid and link as they are, so a later call can try
  // again.
  if (process_.isRunning())
    return false;
  reportedPid_ = 0;
  link_.setRobotProcess(0);
  // The robot's end closes the link; make sure it is seen now.
  QCoreApplication::processEvents();
  if (link_.isConnected())
    link_.close();
  return true;
}

// ---- the run --------------------------------------------------------------------

bool RobotChannel::enviaCabecalho(RobotHeaderData data)
{
  // A summons header keeps the counts the caller gave; every other header takes them from the
  // request list.
  if (!data.summons)
    data.courtCounts = requests_.courtCounts();
  headerAccepted_ = false;
  // The answer is awaited only when connected; onLine routes it by these two flags.
  headerPending_ = link_.isConnected();
  if (!headerPending_)
    return false;
  return link_.send(robotHeaderLine(data), robotHeaderLine(data, true));
}

void RobotChannel::sendQuit()
{
  link_.send(kQuit);
}

// ---- the link's events --------------------------------------------------------

void RobotChannel::onConnected()
{
  // A header sent on an earlier link gets no answer on this one, so pending is dropped before the
  // greeting goes out.
  headerPending_ = false;
  link_.send(QStringLiteral("PLX ") + env_.fullVersion);
  emit robotReady(true);
  emit linkUp();
}

void RobotChannel::onDisconnected()
{
  trace_.append(QStringLiteral("Session Disconnected"));
  log(QStringLiteral("RobotPlx desconectou."));
  headerPending_ = false;
  emit linkDown();
  emit robotReady(false);
}

void RobotChannel::onLine(const QString& raw)
{
  // The cancel check comes first, so even "pid=" lines are dropped while cancelled.
  if (env_.cancelled && env_.cancelled())
    return;
  const QString line = raw.trimmed();
  if (line.startsWith(QLatin1String("pid="))) {
    // E.g. "pid=4711" gives 4711; text that is not a number gives 0.
    reportedPid_ = line.mid(4).toLongLong();
    log(QStringLiteral("robotPID recebido = ") + QString::number(reportedPid_));
    return;
  }
  if (headerAccepted_) {
    onSlotLine(line);
  } else if (headerPending_) {
    onHeaderAnswer(line);
  } else {
    trace_.append(line.left(kLoggedPayload));
    log(QStringLiteral("Linha inesperada do consultador: ") + line.left(kLoggedPayload));
  }
}

void RobotChannel::onHeaderAnswer(const QString& line)
{
  // Cleared first, so only one line is read as the answer; later lines take the accepted or the
  // unexpected branch.
  headerPending_ = false;
  const RobotHeaderVerdict verdict = readRobotHeaderAnswer(line);
  if (!verdict.accepted) {
    log(verdict.error);
    // The raw line is logged only for an answer that could not be read, found by comparing the
    // translated text.
    if (verdict.error == QCoreApplication::translate("RobotHeader", kUnreadableHeader))
      log(line.left(kLoggedPayload));
    emit headerWasRefused(verdict.error);
    return;
  }
  headerAccepted_ = true;
  // The requests go out in list order and then EOF, and only after acceptance.
  for (const QString& request : requests_.lines())
    link_.send(request);
  link_.send(kEof);
  emit headerWasAccepted();
}

void RobotChannel::onSlotLine(const QString& line)
{
  const auto slotLine = parseRobotSlotLine(line);
  if (!slotLine) {
    trace_.append(line.left(kLoggedPayload));
    log(QStringLiteral("Linha ignorada do consultador: ") + line.left(kLoggedPayload));
    return;
  }
  const int slot = slotLine->slot;
  const QString& payload = slotLine->payload;
  switch (slotLine->type.unicode()) {
  case u'P':
    try {
      const RobotPedido pedido = readRobotPedido(payload);
      trace_.append(QStringLiteral("+ %1 [%2] ").arg(slot).arg(pedido.court) + pedido.key());
      emit lawsuitStarted(slot, pedido.court, pedido.key());
    } catch (const core::Error& e) {
      emit slotLineFailed(slot, 0, QString(), e.message());
    }
    break;
  case u'D':
    emit slotStatus(slot, payload);
    break;
  case u'R': {
    RobotAnswer answer;
    try {
      answer = RobotAnswer::read(payload);
    } catch (const core::Error& e) {
      // A failed read has no court or key, so 0 and an empty key are sent.
      emit slotLineFailed(slot, 0, QString(), e.message());
      break;
    }
    emit lawsuitAnswered(slot, answer);
    break;
  }
  case u'B': {
    // Not checked: a payload that is not a JSON object gives an empty object, and so an empty id,
    // court and name.
    const QJsonObject credential = QJsonDocument::fromJson(payload.toUtf8()).object();
    const QString id = credential.value(QStringLiteral("id")).toVariant().toString();
    const QString court = credential.value(QStringLiteral("siglaOrgao")).toString();
    const QString name = credential.value(QStringLiteral("nome")).toString();
    trace_.append(QStringLiteral("+ %1 ").arg(slot) + court + u' ' + name + QStringLiteral(" [") + id + u']');
    emit credentialStarted(slot, id, court, name);
    break;
  }
  case u'E':
    emit credentialAnswered(slot, payload);
    break;
  default:
    trace_.append(line.left(kLoggedPayload));
    log(QStringLiteral("Resposta inválida do consultador. tipoResp=") + slotLine->type +
        QStringLiteral(" slot=") + QString::number(slot) + QStringLiteral("! \"") + payload.left(kLoggedPayload) +
        u'"');
  }
}

}  // namespace update
