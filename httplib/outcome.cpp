/*
 * Turns what the transport and the server reported into the status and Portuguese message the
 * completion callback gets, and works out the progress percentage after each chunk of the body.
 * Transport failures are checked first, so the HTTP status counts only when the transport kind is
 * None.
 */
#include "httplib/outcome.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace httplib {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("Kanbrel2", text); }
}  // namespace

Outcome timedOut() { return {kTimedOut, tr("Tribunal demorou p/ responder")}; }

Outcome busy() { return {kServerFailure, tr("HTTP está ocupado")}; }

Outcome outcomeOf(const Transport& transport, int httpStatus, const QString& reason, bool download)
{
  switch (transport.kind) {
  case Transport::Kind::Busy:
    return busy();
  case Transport::Kind::NoData:
    return {kServerFailure, tr("HTTP sem dados")};
  case Transport::Kind::Aborted:
    return {kCancelled, tr("Consulta cancelada")};
  case Transport::Kind::Connection:
    return {kServerFailure, tr("Erro na conexão")};
  case Transport::Kind::Coded:
    // Example: code 5 with an empty text gives "(5) Erro sem descrição disponível.".
    return {kRefused, QStringLiteral("(%1) ").arg(transport.code) +
                          (transport.text.isEmpty() ? tr("Erro sem descrição disponível.") : transport.text)};
  case Transport::Kind::None:
    break;
  }
  switch (httpStatus) {
  case 304:
    return {kNotModified, tr("Não foi necessário atualizar o arquivo")};
  case 403:
    return {kRefused, tr("Acesso negado. Verifique firewall ou proxy.")};
  case 401:
    return {kRefused, tr("Possível falha na autenticação do Proxy/Firewall.")};
  case 407:
    return {kRefused, tr("Falha na autenticação do Proxy.")};
  case 404:
    return {kNoAnswer, tr("Sem resposta, tente novamente.")};
  default:
    break;
  }
  if (httpStatus >= 500)
    return {kServerFailure, tr("Falha interna no tribunal/órgão. Tente mais tarde.")};
  // Only downloads refuse other non-2xx answers: a 302 to a query is done with its body, while for
  // a download it is status 8 with "(302) " and the reason.
  if (download && (httpStatus < 200 || httpStatus > 299))
    return {kRefused, QStringLiteral("(%1) ").arg(httpStatus) + reason};
  return {kDone, QString()};
}

uint8_t progressAfter(qint64 received, qint64 length, uint8_t current, uint8_t range, uint8_t base)
{
  const int top = int(range) + int(base);
  double value = 0;
  // With a length, 50 of 200 bytes with range 100 and base 0 gives 25; without one, starting at 0
  // toward 100 the steps are 10, then 19 (10 + round(9)), then 27 (19 + round(8.1)).
  if (length > 0)
    value = std::round(double(received) / double(length) * range + base);
  else
    value = current + std::round((top - current) / 10.0);
  return uint8_t(std::clamp(value, 0.0, 255.0));
}

}  // namespace httplib
