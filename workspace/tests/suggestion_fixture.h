// The court-suggestion service for the workspace tests: the fake-services
// program on a fixture folder whose "orgaos/sugestoes.json" the test
// writes, and the requests the service received.
#pragma once

#include "workspace/registration/suggestionclient.h"

#include "tools/fake-services/fakeservicesprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace workspace::test {

// Answers of the fixture: a lawsuit with two courts, one of them with two
// query types, and the scripted failures.
inline const char kSuggestions[] = R"({
  "0001234-71.2024.8.26.0100": [
    {"numero": "0001234-71.2024.8.26.0100", "orgao": "TJSP", "tipoConsulta": "01", "descricao": "Primeiro Grau"},
    {"numero": "0001234-71.2024.8.26.0100", "orgao": "TJSP", "tipoConsulta": "02", "descricao": "Segundo Grau"},
    {"numero": "0001234-71.2024.8.26.0100", "orgao": "TRF3", "tipoConsulta": "01", "descricao": "Processo Eletrônico"}
  ],
  "0000500-00.2024.8.26.0100": {"falha": "500"},
  "0000666-00.2024.8.26.0100": {"falha": "json"},
  "0000777-00.2024.8.26.0100": {"falha": "lento"}
})";

class SuggestionService {
public:
  SuggestionService()
  {
    fixtures_ = dir_.filePath(QStringLiteral("fixtures")) + u'/';
    QDir().mkpath(fixtures_ + QStringLiteral("orgaos"));
    QFile f(fixtures_ + QStringLiteral("orgaos/sugestoes.json"));
    if (f.open(QIODevice::WriteOnly))
      f.write(kSuggestions);
  }

  bool start() { return process.start(fixtures_, journalPath()); }

  // The client of the service, with a short time-out.
  SuggestionClient::Settings settings(int timeoutMs = 1500) const
  {
    return {process.url(QStringLiteral("/orgaos/v1")), timeoutMs};
  }

  // The suggestion requests received, in order.
  QList<QJsonObject> requests() const
  {
    QList<QJsonObject> out;
    QFile f(journalPath());
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray& line : f.readAll().split('\n'))
        if (const QJsonObject r = QJsonDocument::fromJson(line).object();
            r.value(QStringLiteral("path")).toString() == QLatin1String("/orgaos/v1/pedidos"))
          out << r;
    return out;
  }

  static QString queryValue(const QJsonObject& request, const char* name)
  {
    return request.value(QStringLiteral("query")).toObject().value(QLatin1String(name)).toString();
  }

  static QString header(const QJsonObject& request, const char* name)
  {
    for (const QJsonValue& h : request.value(QStringLiteral("headers")).toArray())
      if (h[0].toString().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
        return h[1].toString();
    return {};
  }

  fakeservices::FakeServicesProcess process;

private:
  QString journalPath() const { return dir_.filePath(QStringLiteral("journal.jsonl")); }

  QTemporaryDir dir_;
  QString fixtures_;
};

}  // namespace workspace::test
