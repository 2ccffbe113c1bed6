// The sample court the sample query plug-in reads: base "/tribunal/<N>/",
// N the court's number.
//
//   GET  /tribunal/<N>/processo?numero=K    the page of lawsuit K
//   GET  /tribunal/<N>/captcha.png?numero=K the captcha image of K's page
//   POST /tribunal/<N>/processo             numero=K&codigo=C: the page of K
//                                           when C is the captcha's code
//
// A page comes from the fixture "tribunal/<N>/<K>.html" when there is one;
// otherwise it is made from K (three history entries, the newest dated
// today, two parties). K decides how the court behaves, by what it holds:
//   "NAOEXISTE"  404             "FALHA500"   500
//   "ILEGIVEL"   a page without the lawsuit's data
//   "GOTEJA"     the page dripped a few bytes at a time
//   "PARADO"     nothing is ever sent
//   "CAPTCHA"    a page asking for the code "7KQ4" first (then the page)
//
// Page layout (what the plug-in reads):
//   <table id="dados"><tr><th>NAME</th><td>value</td></tr>...</table>
//   <table id="andamentos"><tr><td>dd/MM/yyyy</td><td>hh:mm</td><td>text</td></tr>...</table>
//   <ul id="outros"><li><b>name</b>: value</li>...</ul>
// A captcha page holds <form id="captcha"> and <img src="captcha.png?numero=K">.
#include "tools/fake-services/services.h"

#include "tools/fakehttp/server.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

namespace fakeservices {

namespace {

const QString kCode = QStringLiteral("7KQ4");

QByteArray html(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

QByteArray madePage(const QString& key)
{
  const QDate today = QDate::currentDate();
  QByteArray page = "<html><head><meta charset=\"utf-8\"><title>Consulta processual</title></head><body>\n";
  page += "<h1>Processo " + html(key) + "</h1>\n<table id=\"dados\">\n";
  const QList<QPair<QString, QString>> fields{
      {QStringLiteral("CHAVE"), key},
      {QStringLiteral("Tit_Parte_A"), QStringLiteral("Autor")},
      {QStringLiteral("Parte_A_1"), QStringLiteral("Maria das Graças Ferreira")},
      {QStringLiteral("Tit_Parte_B"), QStringLiteral("Réu")},
      {QStringLiteral("Parte_B_1"), QStringLiteral("Banco do Nordeste S.A.")},
      {QStringLiteral("Relator"), QStringLiteral("Juiz(a) de Direito da 3ª Vara Cível")},
  };
  for (const auto& [name, value] : fields)
    page += "<tr><th>" + html(name) + "</th><td>" + html(value) + "</td></tr>\n";
  page += "</table>\n<table id=\"andamentos\">\n";
  const QStringList texts{QStringLiteral("Juntada de petição &amp; documentos"), QStringLiteral("Conclusos para despacho"),
                          QStringLiteral("Distribuído por sorteio")};
  for (int i = 0; i < texts.size(); ++i)
    page += "<tr><td>" + today.addDays(-7 * i).toString(QStringLiteral("dd/MM/yyyy")).toUtf8() + "</td><td>" +
            QByteArray(i == 0 ? "10:15" : "") + "</td><td>" + texts[i].toUtf8() + "</td></tr>\n";
  page += "</table>\n<ul id=\"outros\"><li><b>Classe</b>: Procedimento Comum C&iacute;vel</li>"
          "<li><b>Assunto</b>: Indeniza&ccedil;&atilde;o por Dano Moral</li></ul>\n</body></html>\n";
  return page;
}

QByteArray captchaPage(const QString& key)
{
  return "<html><body><form id=\"captcha\" method=\"post\" action=\"processo\">"
         "<img src=\"captcha.png?numero=" +
         QUrl::toPercentEncoding(key) +
         "\"><input name=\"codigo\"></form></body></html>\n";
}

fakehttp::Response page(const QString& dir, const QString& key)
{
  if (key.contains(QLatin1String("NAOEXISTE")))
    return fakehttp::Response::text(404, "<html><body>Processo não encontrado</body></html>", "text/html; charset=utf-8");
  if (key.contains(QLatin1String("FALHA500")))
    return fakehttp::Response::text(500, "<html><body>Erro interno</body></html>", "text/html; charset=utf-8");
  if (key.contains(QLatin1String("PARADO")))
    return fakehttp::Response::stalled();
  if (key.contains(QLatin1String("ILEGIVEL")))
    return fakehttp::Response::text(200, "<html><body>Sistema em manutenção</body></html>", "text/html; charset=utf-8");
  QByteArray body;
  QFile fixture(dir + key + QStringLiteral(".html"));
  if (!key.contains(u'/') && !key.contains(QLatin1String("..")) && fixture.open(QIODevice::ReadOnly))
    body = fixture.readAll();
  else
    body = madePage(key);
  fakehttp::Response r = fakehttp::Response::text(200, body, "text/html; charset=utf-8");
  if (key.contains(QLatin1String("GOTEJA")))
    r.dripped(64, 100);
  return r;
}

}  // namespace

void registerCourtService(fakehttp::Server& server, const ServiceContext& context)
{
  const QString fixtures = context.fixturesDir;
  server.routePrefix("*", QStringLiteral("/tribunal/"), [fixtures](const fakehttp::Request& request) {
    static const QRegularExpression path(QStringLiteral("^/tribunal/(\\d+)/(processo|captcha\\.png)$"));
    const QRegularExpressionMatch m = path.match(request.path);
    if (!m.hasMatch())
      return fakehttp::Response::notFound();
    const QString dir = fixtures + QStringLiteral("tribunal/") + m.captured(1) + u'/';
    const QUrlQuery form = request.method == "POST" ? QUrlQuery(QString::fromUtf8(request.body)) : request.query;
    const QString key = form.queryItemValue(QStringLiteral("numero"), QUrl::FullyDecoded).trimmed();
    if (m.captured(2) == QLatin1String("captcha.png")) {
      // A tiny PNG would do; the plug-in only hands its path on.
      return fakehttp::Response::text(200, QByteArray("\x89PNG\r\n\x1a\n", 8) + kCode.toUtf8(), "image/png");
    }
    if (key.contains(QLatin1String("CAPTCHA"))) {
      if (request.method != "POST" || form.queryItemValue(QStringLiteral("codigo")) != kCode)
        return fakehttp::Response::text(200, captchaPage(key), "text/html; charset=utf-8");
    }
    return page(dir, key);
  });
}

}  // namespace fakeservices
