/*
 * Parses one robot answer's JSON payload into a RobotAnswer. The request part is checked first,
 * and the first missing or unreadable required piece throws core::Error. The remaining members are
 * optional and read as text.
 */
#include "update/results/robotanswer.h"

#include "core/dates.h"
#include "core/error.h"

#include <QJsonDocument>

namespace update {

namespace {

// Strings come back as they are and numbers through QVariant, so 12 gives "12". Anything else, a
// missing member included, gives an empty string.
QString textOf(const QJsonObject& o, const char* name)
{
  const QJsonValue v = o.value(QLatin1String(name));
  return v.isString() ? v.toString() : v.isDouble() ? v.toVariant().toString() : QString();
}

}  // namespace

RobotAnswer RobotAnswer::read(const QString& payload, const QDateTime& now)
{
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
  // A parse failure leaves the document null, so this one check covers both bad JSON and a top
  // level that is not an object.
  if (!doc.isObject())
    throw core::Error(tr("JSON inválido: %1").arg(error.errorString()));
  const QJsonValue top = doc.object().value(QStringLiteral("resposta"));
  if (!top.isObject())
    throw core::Error(QStringLiteral("Resposta inválida. \"resposta\" não identificada."));
  const QJsonObject resposta = top.toObject();
  const QJsonValue pedidoValue = resposta.value(QStringLiteral("pedido"));
  if (!pedidoValue.isObject())
    throw core::Error(QStringLiteral("Resposta inválida. \"pedido\" não identificado."));
  const QJsonObject pedido = pedidoValue.toObject();

  RobotAnswer a;
  // toVariant().toInt() gives 0 for a missing or non-numeric value, so a missing idOrgao fails the
  // check below, while a missing codPasta is not rejected.
  a.folder = pedido.value(QStringLiteral("codPasta")).toVariant().toInt();
  a.court = pedido.value(QStringLiteral("idOrgao")).toVariant().toInt();
  a.queryType = textOf(pedido, "tipoProcesso");
  a.number = textOf(pedido, "numeroProcesso");
  if (a.court <= 0)
    throw core::Error(QStringLiteral("Resposta inválida. \"idOrgao\" não identificado."));
  if (a.number.isEmpty())
    throw core::Error(QStringLiteral("Resposta inválida. \"numeroProcesso\" não identificado."));

  a.type = textOf(resposta, "tipoResposta");
  a.dateText = textOf(resposta, "data");
  if (a.dateText.trimmed().isEmpty()) {
    a.when = now;
  } else {
    a.when = core::isoToDateTime(a.dateText.trimmed());
    if (!a.when.isValid())
      throw core::Error(tr("Resposta inválida. Data \"%1\" ilegível.").arg(a.dateText));
  }
  const QJsonValue meta = resposta.value(QStringLiteral("meta"));
  a.hasMeta = meta.isObject();
  a.meta = meta.toObject();
  const QJsonValue newKey = resposta.value(QStringLiteral("novaChaveConsulta"));
  if (newKey.isObject()) {
    const QJsonObject k = newKey.toObject();
    const QString number = textOf(k, "numeroProcesso");
    // The new key is kept only when it has a number; an empty tipoProcesso still gives "."
    // followed by the number.
    if (!number.isEmpty())
      a.newNumber = textOf(k, "tipoProcesso") + u'.' + number;
  }
  a.lawsuit = resposta.value(QStringLiteral("processo")).toObject();
  a.errorType = textOf(resposta, "tipoErro");
  a.errorMessage = textOf(resposta, "mensagemErro");
  return a;
}

}  // namespace update
