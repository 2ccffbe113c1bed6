// The refresh of system files (the court catalogue and the courts' query
// plug-ins) from our file server, run at start-up and at the start
// of every update run.
//
//   1. GET base + "versao.php" (connect time-out 3000 ms; the manual proxy
//      of the settings). A failure sets the error text (see
//      RefreshList::listErrorText) and ends the refresh.
//   2. In test mode the refresh ends here, successfully, touching nothing.
//   3. Each line of the list (RefreshList), until the walk ends or the
//      refresh is cancelled: a progress step; a name that is not a bare file
//      name is logged and skipped; a file whose local modification time is
//      within 3 seconds of the list's stamp is current; otherwise
//      "Atualizando: " + name is shown and the file is downloaded.
//   4. A download goes to a hidden temporary file in the target folder, is
//      checked (a catalogue must be read with at least two courts, any other
//      file must not be empty), gets the server's "Last-Modified" time, and
//      only then replaces the old file; the old catalogue is kept as
//      "orgaos.bak" and the catalogue-replaced flags are set. A failed
//      download leaves the old file as it was and ends the refresh with the
//      error text "Erro no download de " + name (+ " " + reason) + " Não foi
//      possível atualizar o arquivo " + name.
//
// Files are fetched only over HTTPS (with certificate verification) or,
// for tests, plain HTTP from a loop-back address.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace core {
class TConfig;
}

namespace update {

// Our file server.
inline constexpr char kDefaultFileServerUrl[] = "https://arquivos.vexmar.com.br/plx2/";

class SystemFileRefresh : public QObject {
  Q_OBJECT

public:
  static constexpr int kConnectTimeoutMs = 3000;
  static constexpr int kIdleTimeoutMs = 60000;

  using Log = std::function<void(const QString&)>;

  // `baseUrl` ends in "/plx2/"; `targetDir` is the program folder. Reads the
  // proxy and test mode from the settings at each run and sets their
  // catalogue-replaced flag.
  SystemFileRefresh(core::TConfig& config, const QUrl& baseUrl, const QString& targetDir, Log log = {},
                    QObject* parent = nullptr);

  // Runs the refresh; true on success. The error text tells why not.
  bool atualizaArquivos();

  const QString& errorText() const { return errorText_; }
  // No further file is processed once set (a cancel button while it runs).
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }
  // A new catalogue was fetched by this object.
  bool catalogueReplaced() const { return catalogueReplaced_; }
  const QString& targetDir() const { return targetDir_; }

  void setTimeouts(int connectMs, int idleMs);

  // The log line of a failed refresh: "Erro atualizando arquivos dll! " + error text.
  static QString failureLogLine(const QString& errorText);
  // Whether files may be fetched from this address.
  static bool isTrustedSource(const QUrl& url);

signals:
  // "Atualizando: " + name, for a status label.
  void statusChanged(const QString& text);
  // One step per line of the list: `done` lines of `total`.
  void progressStepped(int done, int total);

private:
  bool updateFile(const QString& name, const QString& serverStamp);
  bool replaceFile(const QString& temp, const QString& name);
  bool fail(const QString& text);

  core::TConfig& config_;
  QUrl baseUrl_;
  QString targetDir_;
  Log log_;
  QNetworkAccessManager manager_;
  int connectTimeoutMs_ = kConnectTimeoutMs;
  int idleTimeoutMs_ = kIdleTimeoutMs;
  QString errorText_;
  bool cancelled_ = false;
  bool catalogueReplaced_ = false;
};

}  // namespace update
