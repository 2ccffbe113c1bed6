// PublicationClient: the two questions the home page asks our publication
// server - is there a newer version ("checaversao.php") and is
// there a notice for this office ("aviso.php"). Both run in the background;
// each answer arrives by signal, failures only reach the program log.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace core {
class TConfig;
}

namespace workspace {

// Our publication server; installations and tests name another.
inline constexpr char kDefaultPublicationUrl[] = "https://www.vexmar.com.br/publicacao/";

class PublicationClient : public QObject {
  Q_OBJECT

public:
  struct Settings {
    QUrl base;              // the server's folder, ending in "/"
    QString version;        // the program's full version
    QString accountUser;    // the office account's user
    bool testMode = false;  // notices of "PLXTESTE"
  };
  using Log = std::function<void(const QString&)>;

  // The program's version, the office account and the test mode from the
  // configuration, with the server at `base`.
  static Settings settingsFrom(const core::TConfig& config, const QUrl& base = QUrl(QString::fromLatin1(kDefaultPublicationUrl)));

  PublicationClient(QNetworkAccessManager& network, Settings settings, Log log, QObject* parent = nullptr);

  // Sends both questions; answers that arrive later replace earlier ones.
  void refresh();
  QUrl versionUrl() const;
  QUrl noticeUrl() const;

  // The last answers ("" when none).
  const QString& newVersion() const { return newVersion_; }
  const QString& notice() const { return notice_; }

signals:
  // The version answer: the address of the newer version, or empty.
  void versionChecked(const QString& address);
  void noticeReceived(const QString& html);
  // The version answer names an update package (".upd").
  void updateOffered();

private:
  void versionDone(QNetworkReply* reply);
  void noticeDone(QNetworkReply* reply);
  static QString bodyOf(QNetworkReply* reply);

  QNetworkAccessManager& network_;
  Settings settings_;
  Log log_;
  QString newVersion_;
  QString notice_;
};

}  // namespace workspace
