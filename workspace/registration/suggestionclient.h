// SuggestionClient: the question the quick registration dialog asks our
// court-suggestion service - under which courts and query types does
// this lawsuit number exist?
//
//   GET base + "/pedidos?numero=N[&orgao=X]"
//   Accept: application/json, Accept-Encoding: gzip
//   answer: a JSON array of {"numero", "orgao", "tipoConsulta", "descricao"}
//
// The request waits for its answer (the dialog cannot go on without it);
// user input is held back meanwhile. Query values are percent-encoded, so no
// typed character can change the request. Certificates are verified. No
// answer within the time-out, a transport error, a status other than 200 or
// an answer that is not such an array are failures: each is written to the
// log and gives an empty list.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace workspace {

// Our court-suggestion service; installations and tests name another.
inline constexpr char kDefaultSuggestionUrl[] = "https://servicos.vexmar.com.br/orgaos/v1";

// One answer of the service (TProcesso).
struct Suggestion {
  QString numero;        // the lawsuit number as the court uses it
  QString orgao;         // court short name ("nomeReduzido")
  QString tipoConsulta;  // query type; its first two characters name it
  QString descricao;     // description of the query type

  bool operator==(const Suggestion&) const = default;
};

class SuggestionClient {
  Q_DECLARE_TR_FUNCTIONS(SuggestionClient)
public:
  static constexpr int kDefaultTimeoutMs = 5000;
  // Largest answer accepted once decompressed.
  static constexpr qsizetype kMaxAnswerBytes = 8 * 1024 * 1024;

  struct Settings {
    QUrl base = QUrl(QString::fromLatin1(kDefaultSuggestionUrl));  // ends in "/orgaos/v1"
    int timeoutMs = kDefaultTimeoutMs;  // the whole request, connection included
  };
  using Log = std::function<void(const QString&)>;

  SuggestionClient(QNetworkAccessManager& network, Settings settings, Log log);

  // The answers for a number, limited to one court when `court` is not
  // empty, in answer order; empty after a failure (logged).
  QList<Suggestion> query(const QString& number, const QString& court = {});

  // The address asked for a number and court.
  QUrl requestUrl(const QString& number, const QString& court = {}) const;

  // The suggestions of an answer body; nothing (with the reason) unless it
  // is a JSON array of objects that each carry the four text fields.
  static std::optional<QList<Suggestion>> parse(const QByteArray& body, QString* error = nullptr);
  // The data of a gzip stream; nothing when it is not one, is cut short or
  // grows beyond kMaxAnswerBytes.
  static std::optional<QByteArray> gunzip(const QByteArray& data);

  // The log line of a failure.
  static QString failureLine(const QString& message);

private:
  // The answer body, or nothing with the reason.
  std::optional<QByteArray> fetch(const QUrl& url, QString* error);

  QNetworkAccessManager& network_;
  Settings settings_;
  Log log_;
};

}  // namespace workspace
