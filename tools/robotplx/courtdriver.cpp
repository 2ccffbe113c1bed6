#include "courtdriver.h"

#include <QFile>
#include <QJsonDocument>

namespace robotplx {

namespace {

QJsonObject error(const QString& type, const QString& message)
{
  return QJsonObject{{QStringLiteral("tipoResposta"), QStringLiteral("erro")},
                     {QStringLiteral("tipoErro"), type},
                     {QStringLiteral("mensagemErro"), message}};
}

// A name part taken from the request must stay a plain file name.
bool plainName(const QString& part)
{
  return !part.isEmpty() && !part.startsWith(u'.') && !part.contains(u'/') && !part.contains(u'\\') &&
         !part.contains(QChar(0));
}

}  // namespace

FolderCourtDriver::FolderCourtDriver(QString folder) : folder_(std::move(folder))
{
  if (!folder_.endsWith(u'/'))
    folder_ += u'/';
}

QJsonObject FolderCourtDriver::answer(const QJsonObject& pedido)
{
  const int court = pedido.value(QStringLiteral("idOrgao")).toInt();
  const QString type = pedido.value(QStringLiteral("tipoProcesso")).toString();
  const QString number = pedido.value(QStringLiteral("numeroProcesso")).toString();
  const QString name = type + u'.' + number + QStringLiteral(".json");
  QFile file(folder_ + QString::number(court) + u'/' + name);
  if (court <= 0 || !plainName(type) || !plainName(number) || !file.open(QIODevice::ReadOnly))
    return error(QStringLiteral("PROCESSO_NAO_ENCONTRADO"), QStringLiteral("Processo não encontrado no tribunal"));
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
  if (!doc.isObject())
    return error(QStringLiteral("ERRO_INTERNO"), QStringLiteral("Resposta gravada inválida: ") + name);
  return doc.object();
}

}  // namespace robotplx
