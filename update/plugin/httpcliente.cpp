/*
 * Runs an HTTP request through libKanbrel2's download entry and hands its status, message and body
 * to the caller's handler. run allocates a Pending that holds the handler and the url, body and
 * file bytes the request block points at, and passes it to the library as user data. completed,
 * called back by the library, clears the owner's running state, calls the handler and frees the
 * Pending. A client destroyed first detaches itself from its Pending and cancels, so the
 * completion still frees the Pending but calls nothing.
 */
#include "update/plugin/httpcliente.h"

#include "update/plugin/kanbrel2library.h"

#include "httplib/kanbrel2.h"

#include <QAtomicInteger>
#include <QPointer>

#include <dlfcn.h>

namespace update {

namespace {
// Each client takes a distinct window id from this counter. Its requests and its HTTP_Cancela use
// that id.
QAtomicInteger<quint64> nextWindow{0x7000};
}

// One request's data, alive until its completion (also when the client
// went first).
struct HttpCliente::Pending {
  // A QPointer, so completed sees null once the client is gone.
  QPointer<HttpCliente> owner;
  Done done;
  QByteArray url, body, file;
};

HttpCliente::HttpCliente(const Kanbrel2Library& library, QObject* parent)
    : QObject(parent), window_(nextWindow.fetchAndAddRelaxed(1))
{
  download_ = dlsym(library.handle(), "HTTP_VexmarDownload");
  cancel_ = dlsym(library.handle(), "HTTP_Cancela");
}

HttpCliente::~HttpCliente()
{
  if (pending_)
    pending_->owner = nullptr;  // its completion finds nobody
  cancel();
}

void HttpCliente::run(char method, const QUrl& url, const QByteArray& body, const QString& file, Done done)
{
  if (!download_ || !cancel_) {
    done(8, download_ ? QStringLiteral("Erro endereçando \"HTTP_Cancela\"")
                      : QStringLiteral("Erro endereçando \"HTTP_VexmarDownload\""),
         {});
    return;
  }
  // The body is cut with left to kMaxBody bytes. The byte copies live in the Pending until
  // completed deletes it.
  auto* pending = new Pending{this, std::move(done), url.toEncoded(), body.left(kMaxBody), file.toUtf8()};
  pending_ = pending;
  running_ = true;
  Kanbrel2Request r{};
  r.size = sizeof r;
  r.method = method;
  r.url = pending->url.constData();
  r.url_length = size_t(pending->url.size());
  r.body = pending->body.constData();
  r.body_length = size_t(pending->body.size());
  r.window = window_;
  r.on_completion = &HttpCliente::completed;
  r.user = pending;
  // An empty file name passes a null path, otherwise the path in UTF-8.
  reinterpret_cast<decltype(&::HTTP_VexmarDownload)>(download_)(&r, file.isEmpty() ? nullptr : pending->file.constData());
}

void HttpCliente::cancel()
{
  if (running_ && cancel_)
    reinterpret_cast<decltype(&::HTTP_Cancela)>(cancel_)(window_);
}

// The Pending is freed whether or not an owner remains.
void HttpCliente::completed(void* user, uint8_t status, const char* message, const char* body, size_t length)
{
  auto* pending = static_cast<Pending*>(user);
  HttpCliente* owner = pending->owner.data();
  if (owner) {
    owner->running_ = false;
    owner->pending_ = nullptr;
    if (pending->done)
      pending->done(status, QString::fromUtf8(message), QByteArray(body, qsizetype(length)));
  }
  delete pending;
}

}  // namespace update
