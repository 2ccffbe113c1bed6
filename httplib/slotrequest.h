// SlotRequest: one request of a slot, from its start to the completion
// callback, on Qt Network. It lives on the thread that delivers its
// callbacks (the requesting thread when that runs a Qt event loop, the main
// thread otherwise) and deletes itself after the completion callback.
#pragma once

#include "httplib/kanbrel2.h"
#include "httplib/outcome.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QNetworkReply;

namespace httplib {

// A copy of everything the caller's block and the library's settings say
// about one request.
struct RequestSpec {
  // Which headers the slot's client sends: those of the export that used
  // the slot first (a client keeps the headers it was created with).
  enum class Client { Download, Query, Image };

  int slot = -1;  // -1: completes at once with `immediate`
  Client client = Client::Query;
  bool download = false;  // the body goes to `fileName`
  bool sendsCookie = false;
  bool sendsRefererAndType = false;
  char method = 'G';
  QByteArray url;
  QByteArray body;
  uint8_t range = 100;
  uint8_t base = 0;
  uint64_t window = 0;
  Kanbrel2Completion completion = nullptr;
  void* user = nullptr;
  Kanbrel2Progress progress = nullptr;
  Kanbrel2Headers headers = nullptr;
  QByteArray cookie;
  QByteArray referer;
  QByteArray contentType;
  QString fileName;
  int timeoutMs = 120000;
  QNetworkProxy proxy{QNetworkProxy::NoProxy};
  std::optional<Outcome> immediate;
};

class SlotRequest : public QObject {
  Q_OBJECT

public:
  // `post` sends a message to a window of the host; `release` frees the
  // slot just before the completion callback.
  using Post = std::function<void(uint64_t window, uint32_t message, uint64_t wparam)>;
  SlotRequest(RequestSpec spec, Post post, std::function<void(int slot)> release);
  ~SlotRequest() override;

  // Both run on the object's thread (queued by the library).
  Q_INVOKABLE void start();
  Q_INVOKABLE void cancel();

private:
  void onMetaData();
  void onReadyRead();
  void onFinished();
  void onTimeout();
  void complete(Outcome outcome);
  void report(uint8_t percentage);
  Outcome writeDownload();

  RequestSpec spec_;
  Post post_;
  std::function<void(int)> release_;
  QPointer<QNetworkReply> reply_;
  QTimer timer_;
  QByteArray response_;
  std::optional<Outcome> forced_;  // the time-out or the cancel that ended it
  uint8_t percentage_ = 0;
  bool headersSent_ = false;
  bool completed_ = false;
};

}  // namespace httplib
