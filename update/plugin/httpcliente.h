// THttpCliente: the program's own small HTTP client over the download entry
// of libKanbrel2.so (error reports, the start phase's cancel): one request
// at a time, its end through a completion handler on the user-interface
// thread. A body longer than 4998 characters is cut to 4998.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace update {

class Kanbrel2Library;

class HttpCliente : public QObject {
  Q_OBJECT

public:
  static constexpr int kMaxBody = 4998;
  // Kanbrel2's status (0 = success) and message, and the answer's body.
  using Done = std::function<void(int status, const QString& message, const QByteArray& body)>;

  explicit HttpCliente(const Kanbrel2Library& library, QObject* parent = nullptr);
  ~HttpCliente() override;

  bool running() const { return running_; }
  // POST of `body` (form encoded); GET of url + "?" + body with method 'G'.
  void run(char method, const QUrl& url, const QByteArray& body, const QString& file, Done done);
  void post(const QUrl& url, const QByteArray& body, Done done) { run('P', url, body, QString(), std::move(done)); }
  void cancel();

private:
  struct Pending;
  static void completed(void* user, uint8_t status, const char* message, const char* body, size_t length);

  void* download_ = nullptr;  // HTTP_VexmarDownload
  void* cancel_ = nullptr;    // HTTP_Cancela
  uint64_t window_;
  bool running_ = false;
  Pending* pending_ = nullptr;
};

}  // namespace update
