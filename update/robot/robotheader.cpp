/*
 * Builds the header line the program sends the robot before a run, and judges the robot's one-line
 * answer to it. robotHeaderLine turns RobotHeaderData into a compact JSON object of name/value
 * items, masking the password when the line is meant for the trace. readRobotHeaderAnswer parses
 * the answer and returns a verdict. The verdict is either accepted with no text, or refused with a
 * translated message or the robot's own text. The two functions share no state.
 */
#include "update/robot/robotheader.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace update {

namespace {

// QT_TRANSLATE_NOOP only marks the text for translation; it is translated where it is used, under
// the same "RobotHeader" context.
const char* const kUnreadable = QT_TRANSLATE_NOOP("RobotHeader", "Erro processando cabecalho de resposta.");
const QString kMappingError = QStringLiteral("response mapping error:");
const QString kMessageMark = QStringLiteral("\"message\":\"");
const QString kMaskedPassword = QStringLiteral("******");

QJsonObject item(const QString& name, const QJsonValue& value)
{
  // Both the header and the answer use this {"c": name, "v": value} shape for every entry.
  return QJsonObject{{QStringLiteral("c"), name}, {QStringLiteral("v"), value}};
}

QString text(const QJsonValue& value)
{
  // Numbers or booleans in the answer go through QVariant so they still yield text; a missing
  // value gives empty text.
  return value.isString() ? value.toString() : value.toVariant().toString();
}

}  // namespace

QString robotHeaderLine(const RobotHeaderData& data, bool forTrace)
{
  QJsonArray principal;
  principal.append(item(QStringLiteral("USUARIO"),
                        data.accountUser + u'/' + (forTrace ? kMaskedPassword : data.accountPassword)));
  principal.append(item(QStringLiteral("maquina"), data.machine));
  principal.append(item(QStringLiteral("VERSAO"), data.version));
  if (data.summons)
    principal.append(item(QStringLiteral("intimacao"), true));
  // The default -1 leaves both items out, 0 gives "false" and any positive mode gives "true"; the
  // values are text, not JSON booleans.
  if (data.captchaMode >= 0) {
    const QString on = data.captchaMode > 0 ? QStringLiteral("true") : QStringLiteral("false");
    principal.append(item(QStringLiteral("autoCaptcha"), on));
    principal.append(item(QStringLiteral("autoRecaptcha"), on));
  }
  QJsonArray courts;
  for (const auto& [court, count] : data.courtCounts)
    courts.append(item(QStringLiteral("T") + QString::number(court), QString::number(count)));
  const QJsonObject header{{QStringLiteral("cabecalhoConsultas"),
                            QJsonObject{{QStringLiteral("principal"), principal},
                                        {QStringLiteral("tribunais"), courts}}}};
  // The compact form keeps the whole header on one line, as the line-framed link needs.
  return QString::fromUtf8(QJsonDocument(header).toJson(QJsonDocument::Compact));
}

RobotHeaderVerdict readRobotHeaderAnswer(const QString& line)
{
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed().toUtf8(), &parseError);
  // A parse failure yields a null document, so it, like any top level that is not an object, falls
  // to the unreadable refusal.
  const QJsonValue answerValue = doc.isObject() ? doc.object().value(QStringLiteral("cabecalhoRespostas")) : QJsonValue();
  if (!answerValue.isObject())
    return {false, QCoreApplication::translate("RobotHeader", kUnreadable)};
  const QJsonObject answer = answerValue.toObject();
  const QJsonValue principal = answer.value(QStringLiteral("principal"));
  // With an array, the first item carrying one of the error names decides; with none, even for an
  // empty array, the header is accepted.
  if (principal.isArray()) {
    for (const QJsonValue& entry : principal.toArray()) {
      const QString name = text(entry.toObject().value(QStringLiteral("c")));
      if (name == QLatin1String("mensagem") || name == QLatin1String("mensagemErro") || name == QLatin1String("erro"))
        return {false, text(entry.toObject().value(QStringLiteral("v")))};
    }
    return {true, {}};
  }
  // A "principal" that is present but not an array, such as a string, counts as unreadable.
  if (!principal.isUndefined() && !principal.isNull())
    return {false, QCoreApplication::translate("RobotHeader", kUnreadable)};
  QString message = text(answer.value(QStringLiteral("mensagemErro")));
  // For "response mapping error: {\"message\":\"Bad user\"}" the message becomes "Bad user";
  // without a closing quote the rest is kept, and without the mark the whole text stays.
  if (message.startsWith(kMappingError)) {
    const int from = message.indexOf(kMessageMark);
    if (from >= 0) {
      const int start = from + kMessageMark.size();
      const int end = message.indexOf(u'"', start);
      message = end < 0 ? message.mid(start) : message.mid(start, end - start);
    }
  }
  // Missing fields come out empty, so an answer with only mensagemErro "x" gives "Erro   : x".
  return {false, QCoreApplication::translate("RobotHeader", "Erro %1 %2 : %3")
                     .arg(text(answer.value(QStringLiteral("tipoErro"))),
                          text(answer.value(QStringLiteral("classeErro"))), message)};
}

}  // namespace update
