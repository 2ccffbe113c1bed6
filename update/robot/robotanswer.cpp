#include "update/robot/robotanswer.h"

#include "core/dates.h"
#include "core/error.h"
#include "core/textutil.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace update {

namespace {

QString textOf(const QJsonObject& o, const char* name)
{
  const QJsonValue v = o.value(QLatin1String(name));
  return v.isString() ? v.toString() : v.isDouble() ? v.toVariant().toString() : QString();
}

// The payload as a JSON object; throws when it is not one.
QJsonObject objectOf(const QString& payload)
{
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
  if (!doc.isObject())
    throw core::Error(RobotAnswer::tr("JSON inválido: %1").arg(error.errorString()));
  return doc.object();
}

// The request named by `owner`'s "pedido"; throws when there is none or it
// names no court.
RobotPedido pedidoOf(const QJsonObject& owner)
{
  const QJsonValue pedidoValue = owner.value(QStringLiteral("pedido"));
  if (!pedidoValue.isObject())
    throw core::Error(QStringLiteral("Resposta inválida. \"pedido\" não identificado."));
  const QJsonObject pedido = pedidoValue.toObject();
  RobotPedido out;
  out.court = pedido.value(QStringLiteral("idOrgao")).toVariant().toInt();
  out.folder = pedido.value(QStringLiteral("codPasta")).toVariant().toInt();
  out.queryType = textOf(pedido, "tipoProcesso");
  out.number = textOf(pedido, "numeroProcesso");
  if (out.court <= 0)
    throw core::Error(QStringLiteral("Resposta inválida. \"idOrgao\" não identificado."));
  return out;
}

// Every text of an answer without control characters (the court's pages
// bring NUL and worse); line breaks stay.
QJsonValue withoutControls(const QJsonValue& v)
{
  if (v.isString())
    return core::withoutControls(v.toString());
  if (v.isArray()) {
    QJsonArray out;
    for (const QJsonValue& item : v.toArray())
      out.append(withoutControls(item));
    return out;
  }
  if (v.isObject()) {
    QJsonObject out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
      out.insert(it.key(), withoutControls(it.value()));
    return out;
  }
  return v;
}

// Whether the payload's texts may hold a control character: raw ones, the
// C1 range, or an escape that gives one (\t, \b, \f, \u0000-\u001F and
// \u007F-\u009F; \n and \r are line breaks and stay). A payload without
// any is used as parsed, saving a copy of the whole answer.
bool mayHoldControls(const QString& payload)
{
  const auto isControl = [](uint c) { return (c < 0x20 && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F); };
  const qsizetype n = payload.size();
  const QChar* s = payload.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = s[i].unicode();
    if (c != u'\\') {
      if (isControl(c))
        return true;
      continue;
    }
    if (++i >= n)
      return true;
    const char16_t e = s[i].unicode();
    if (e == u't' || e == u'b' || e == u'f')
      return true;
    if (e == u'u') {
      bool ok = false;
      const uint code = QStringView(s + i + 1, std::min<qsizetype>(4, n - i - 1)).toUInt(&ok, 16);
      if (!ok || isControl(code))
        return true;
      i += 4;
    }
  }
  return false;
}

}  // namespace

RobotPedido readRobotPedido(const QString& json)
{
  QJsonObject top = objectOf(json);
  // An answer carries the request inside "resposta".
  if (top.value(QStringLiteral("resposta")).isObject())
    top = top.value(QStringLiteral("resposta")).toObject();
  return pedidoOf(top);
}

RobotAnswer RobotAnswer::read(const QString& payload)
{
  const QJsonValue top = objectOf(payload).value(QStringLiteral("resposta"));
  if (!top.isObject())
    throw core::Error(QStringLiteral("Resposta inválida. \"resposta\" não identificada."));
  const QJsonObject resposta = mayHoldControls(payload) ? withoutControls(top).toObject() : top.toObject();

  RobotAnswer a;
  static_cast<RobotPedido&>(a) = pedidoOf(resposta);
  if (a.number.isEmpty())
    throw core::Error(QStringLiteral("Resposta inválida. \"numeroProcesso\" não identificado."));

  a.type = textOf(resposta, "tipoResposta");
  a.dateText = textOf(resposta, "data");
  if (!a.dateText.trimmed().isEmpty()) {
    a.when = core::isoToDateTime(a.dateText.trimmed());
    if (!a.when.isValid())
      throw core::Error(RobotAnswer::tr("Resposta inválida. Data \"%1\" ilegível.").arg(a.dateText));
  }
  const QJsonValue meta = resposta.value(QStringLiteral("meta"));
  a.hasMeta = meta.isObject();
  a.meta = meta.toObject();
  const QJsonValue newKey = resposta.value(QStringLiteral("novaChaveConsulta"));
  if (newKey.isObject()) {
    const QJsonObject k = newKey.toObject();
    const QString number = textOf(k, "numeroProcesso");
    if (!number.isEmpty())
      a.newNumber = textOf(k, "tipoProcesso") + u'.' + number;
  }
  a.lawsuit = resposta.value(QStringLiteral("processo")).toObject();
  a.errorType = textOf(resposta, "tipoErro");
  a.errorMessage = textOf(resposta, "mensagemErro");
  return a;
}

}  // namespace update
