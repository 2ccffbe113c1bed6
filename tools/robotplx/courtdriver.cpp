#include "courtdriver.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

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

QJsonObject notFound()
{
  return error(QStringLiteral("PROCESSO_NAO_ENCONTRADO"), QStringLiteral("Processo não encontrado no tribunal"));
}

// Texts of the made-up answers.
const char* const kMovements[] = {
    "Juntada de petição",
    "Conclusos para despacho",
    "Conclusos para decisão",
    "Publicado no DJe",
    "Intimação eletrônica expedida",
    "Decurso de prazo",
    "Certidão de publicação expedida",
    "Juntada de AR - positivo",
    "Expedição de ofício",
    "Despacho de mero expediente",
    "Vista à parte autora",
    "Vista à parte ré",
    "Petição intermediária protocolada",
    "Ato ordinatório praticado",
    "Audiência de conciliação realizada - sem acordo",
    "Sentença: julgado procedente em parte o pedido",
};
const char* const kPeople[] = {
    "Maria Aparecida dos Santos", "José Carlos Pereira", "Ana Paula Ferreira", "João Batista de Oliveira",
    "Francisca Lima Rodrigues",   "Antônio Marcos Alves", "Luciana Gomes Ribeiro", "Paulo Henrique Souza",
};
const char* const kCompanies[] = {
    "Banco Horizonte S.A.", "Construtora Alvorada Ltda.", "Telefônica Conecta S.A.", "Seguradora Amparo S.A.",
};
const char* const kLawyers[] = {
    "Helena Martins", "Ricardo Nogueira", "Beatriz Salles", "Gustavo Peixoto", "Camila Rezende", "Fábio Quintela",
};

// FNV-1a of the request's court and key: the seed of its answer, the same
// in every run.
quint64 seedOf(int court, const QString& key)
{
  quint64 h = 14695981039346656037ULL ^ quint64(court);
  for (const QChar c : key) {
    h ^= c.unicode();
    h *= 1099511628211ULL;
  }
  return h;
}

class Mix {
public:
  explicit Mix(quint64 seed) : state_(seed) {}
  int below(int n)
  {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return int((z ^ (z >> 31)) % quint64(n));
  }
  template <size_t N>
  QString pick(const char* const (&items)[N]) { return QString::fromUtf8(items[below(int(N))]); }

private:
  quint64 state_;
};

QJsonObject party(const QString& title, const QString& name, const QString& lawyer, int oab)
{
  return QJsonObject{
      {QStringLiteral("titulo"), title},
      {QStringLiteral("nomes"), QJsonArray{name}},
      {QStringLiteral("advogados"),
       QJsonArray{QJsonObject{{QStringLiteral("titulo"), QStringLiteral("Advogado")},
                              {QStringLiteral("nome"), lawyer},
                              {QStringLiteral("oab"), QStringLiteral("SP%1").arg(oab)}}}}};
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
    return notFound();
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
  if (!doc.isObject())
    return error(QStringLiteral("ERRO_INTERNO"), QStringLiteral("Resposta gravada inválida: ") + name);
  return doc.object();
}

GeneratedCourtDriver::GeneratedCourtDriver(int entries) : entries_(std::max(1, entries)) {}

QJsonObject GeneratedCourtDriver::answer(const QJsonObject& pedido)
{
  const int court = pedido.value(QStringLiteral("idOrgao")).toInt();
  const QString type = pedido.value(QStringLiteral("tipoProcesso")).toString();
  const QString number = pedido.value(QStringLiteral("numeroProcesso")).toString();
  if (court <= 0 || number.trimmed().isEmpty())
    return notFound();
  Mix r(seedOf(court, type + u'.' + number));
  const QDateTime now = QDateTime::currentDateTime();
  QJsonArray history;
  QDate day = now.date();
  for (int i = 0; i < entries_; ++i) {
    QString when = day.toString(Qt::ISODate);
    if (i == 0 || r.below(3) != 0) {
      const int hour = 9 + r.below(9);
      const int minute = r.below(4) * 15;
      when += QStringLiteral("T%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
    }
    history.append(QJsonObject{{QStringLiteral("data"), when}, {QStringLiteral("texto"), r.pick(kMovements)}});
    day = day.addDays(-(1 + r.below(7)));
  }
  // One draw per statement: the same order of draws on every compiler.
  const QString author = r.pick(kPeople);
  const QString authorLawyer = r.pick(kLawyers);
  const int authorOab = 100000 + r.below(300000);
  const QString defendant = r.pick(kCompanies);
  const QString defendantLawyer = r.pick(kLawyers);
  const int defendantOab = 100000 + r.below(300000);
  QJsonObject processo{
      {QStringLiteral("partes"), QJsonArray{party(QStringLiteral("Autor"), author, authorLawyer, authorOab),
                                            party(QStringLiteral("Réu"), defendant, defendantLawyer, defendantOab)}},
      {QStringLiteral("andamentos"), history},
  };
  if (r.below(6) == 0) {
    const QDate day = now.date().addDays(1 + r.below(30));
    const int hour = 9 + r.below(8);
    const QDateTime hearing(day, QTime(hour, r.below(2) * 30));
    processo.insert(QStringLiteral("audiencia"),
                    QJsonObject{{QStringLiteral("data"), hearing.toString(Qt::ISODate)},
                                {QStringLiteral("local"), QStringLiteral("Sala de audiências")},
                                {QStringLiteral("descricao"),
                                 QStringLiteral("Audiência de instrução e julgamento")}});
  }
  return QJsonObject{{QStringLiteral("tipoResposta"), QStringLiteral("COMPLETA")},
                     {QStringLiteral("data"), now.toString(Qt::ISODate)},
                     {QStringLiteral("processo"), processo}};
}

}  // namespace robotplx
