// Where this installation finds our online services. Each address
// is a setting of the shared file (section "GLOBAL"); an empty or missing
// setting leaves the service's own default (our address) in force.
//
//   "URL_CONTROLEPLX"  control service (read by the configuration object)
//   "URL_ARQUIVOS"     file server: system files and "versao.php" ("/plx2/")
//   "URL_PUBLICACAO"   publication server: version check and notices
//   "URL_SUGESTAO"     court-suggestion service of the quick registration
//                      ("/orgaos/v1")
//   "DOMINIO_ATUALIZACAO"  the domain of our own update links in pages
//                      ("...upd" addresses there run the update check);
//                      "vexmar.com.br" when not set
//
// The demo installation points all of them at fake-services on 127.0.0.1.
#pragma once

#include <QString>
#include <QUrl>

namespace core {

class TConfig;

struct ServiceAddresses {
  QUrl fileServer;   // empty: ours
  QUrl publication;  // empty: ours
  QUrl suggestion;   // empty: ours
  QString updateDomain;

  static ServiceAddresses read(const core::TConfig& config);

  // Points every service of the installation whose shared settings file is
  // `sharedFile` at `base` ("http://127.0.0.1:8080"), keeping the rest of
  // the file. False with the reason when the file cannot be written.
  static bool pointAll(const QString& sharedFile, const QString& base, QString* error = nullptr);
};

}  // namespace core
