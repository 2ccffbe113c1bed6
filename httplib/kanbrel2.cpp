// The exports of libKanbrel2.so (kanbrel2.h): the five slots, the settings,
// the host's callback table and the text helpers.
#include "httplib/kanbrel2.h"

#include "httplib/entities.h"
#include "httplib/outcome.h"
#include "httplib/slotrequest.h"

#include "core/textutil.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <array>
#include <cstdlib>
#include <cstring>

// Exported functions keep unmangled C names and default visibility, so the host can look them up
// by name in libKanbrel2.so.
#define KANBREL2_EXPORT extern "C" __attribute__((visibility("default")))

namespace httplib {
namespace {

constexpr int kQuerySlots = 4;
constexpr int kDownloadSlot = 4;
constexpr int kShortText = 255;  // characters of a URL, cookie, referer, content type, proxy field

// The export a request came through; it picks the body limit, the client headers, the slot group
// and which request fields are read.
enum class Variant { Consulta, Consulta6, Consulta7, Consulta8, Image, Download };

int bodyLimit(Variant v)
{
  switch (v) {
  case Variant::Consulta:
    return 500;
  case Variant::Consulta6:
  case Variant::Consulta7:
    return 100000;
  case Variant::Consulta8:
    return 200000;
  case Variant::Image:
  case Variant::Download:
    return 5000;
  }
  return 0;
}

// One slot's state, kept under Library::mutex: running is set by start and cleared by release,
// window lets HTTP_Cancela find a window's query, and request is a guarded pointer that turns null
// once the request deletes itself.
struct Slot {
  bool running = false;
  uint64_t window = 0;
  QPointer<SlotRequest> request;
  std::optional<RequestSpec::Client> client;  // set by the slot's first request
};

struct Settings {
  QString proxyHost, proxyUser, proxyPassword;
  uint16_t proxyPort = 0;
  uint32_t timeoutMs = 0;
};

class Library {
public:
  static Library& instance()
  {
    static Library* library = new Library;  // lives as long as the process
    return *library;
  }

  void start(const Kanbrel2Request* r, Variant variant, const char* fileName);
  void cancel(uint64_t window);
  void release(int slot);
  void post(uint64_t window, uint32_t message, uint64_t wparam);

  // Guards table, settings and host, because exports run on the caller's thread while requests
  // release slots and post from their own threads.
  QMutex mutex;
  std::array<Slot, 5> table;
  Settings settings;
  std::optional<Kanbrel2Host> host;
};

// Copies the caller's bytes, so the request keeps none of the caller's pointers; a null pointer or
// a zero length gives an empty array.
QByteArray bytes(const char* text, size_t length) { return text && length ? QByteArray(text, qsizetype(length)) : QByteArray(); }

// Limits count QString's UTF-16 units, not UTF-8 bytes: "ação" is 6 bytes but 4 characters.
qsizetype characters(const QByteArray& utf8) { return QString::fromUtf8(utf8).size(); }

// The thread whose event loop delivers a request's callbacks.
QThread* deliveringThread()
{
  QThread* current = QThread::currentThread();
  QThread* main = QCoreApplication::instance()->thread();
  // A thread running an event loop (loopLevel above 0) keeps its own request; any other thread's
  // request goes to the main thread, whose loop delivers the callbacks.
  return current == main || current->loopLevel() > 0 ? current : main;
}

void Library::start(const Kanbrel2Request* r, Variant variant, const char* fileName)
{
  // A smaller size means a shorter struct whose later fields cannot be read; without a
  // QCoreApplication there is no event loop, so the request is dropped and no callback ever comes.
  if (!r || r->size < sizeof(Kanbrel2Request) || !QCoreApplication::instance())
    return;  // nothing that can be answered
  RequestSpec spec;
  spec.method = r->method;
  spec.url = bytes(r->url, r->url_length);
  spec.body = bytes(r->body, r->body_length);
  spec.range = r->progress_range == 0 ? 100 : r->progress_range;
  spec.base = r->progress_base;
  spec.window = r->window;
  spec.completion = r->on_completion;
  spec.user = r->user;
  // HTTP_Consulta never calls on_progress, so its progress can only reach the window as messages.
  spec.progress = variant == Variant::Consulta ? nullptr : r->on_progress;
  spec.headers = r->on_headers;
  // For a download this field holds the file name when none is passed; the other variants send it
  // as the Cookie header.
  const QByteArray stringField = bytes(r->cookie, r->cookie_length);
  spec.download = variant == Variant::Download || variant == Variant::Image;
  switch (variant) {
  case Variant::Download:
    spec.client = RequestSpec::Client::Download;
    spec.fileName = fileName ? QString::fromUtf8(fileName) : QString::fromUtf8(stringField);
    break;
  case Variant::Image:
    spec.client = RequestSpec::Client::Image;
    spec.fileName = fileName ? QString::fromUtf8(fileName) : QString();
    spec.cookie = stringField;
    spec.sendsCookie = true;
    break;
  default:
    spec.client = RequestSpec::Client::Query;
    spec.cookie = stringField;
    spec.sendsCookie = true;
    spec.sendsRefererAndType = variant == Variant::Consulta8;
    if (spec.sendsRefererAndType) {
      spec.referer = bytes(r->referer, r->referer_length);
      spec.contentType = bytes(r->content_type, r->content_type_length);
    }
    break;
  }
  // Over a limit: not sent.
  const int limit = bodyLimit(variant);
  // For example, a 501-character body through HTTP_Consulta (limit 500) gets status 8. The request
  // is still created, so the refusal comes through the completion callback and never inside this
  // call.
  if (characters(spec.body) > limit)
    spec.immediate = Outcome{kRefused, QCoreApplication::translate("Kanbrel2", "(413) Requisição acima do limite de %1 caracteres.").arg(limit)};
  for (const QByteArray* field : {&spec.url, &spec.cookie, &spec.referer, &spec.contentType})
    if (characters(*field) > kShortText)
      spec.immediate = Outcome{kRefused, QCoreApplication::translate("Kanbrel2", "(413) Campo da requisição acima de %1 caracteres.").arg(kShortText)};

  {
    QMutexLocker lock(&mutex);
    // Proxy and time-out are read once, under the lock, so SetProxy and setTimeOut affect only
    // requests started afterwards.
    spec.timeoutMs = settings.timeoutMs == 0 ? 120000 : int(settings.timeoutMs);
    if (!settings.proxyHost.isEmpty())
      spec.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, settings.proxyHost, settings.proxyPort, settings.proxyUser,
                                 settings.proxyPassword);
    // A refused request takes no slot and keeps slot -1, so its completion releases nothing.
    if (!spec.immediate) {
      int chosen = -1;
      if (variant == Variant::Download) {
        if (!table[kDownloadSlot].running)
          chosen = kDownloadSlot;
      } else {
        // The lowest free query slot wins: with slots 0 and 1 running, a new query takes slot 2.
        for (int i = 0; i < kQuerySlots && chosen < 0; ++i)
          if (!table[size_t(i)].running)
            chosen = i;
      }
      if (chosen < 0) {
        spec.immediate = busy();
      } else {
        Slot& slot = table[size_t(chosen)];
        slot.running = true;
        slot.window = spec.window;
        // The first request in a slot fixes its client for good: a slot first used by
        // HTTP_PegaImagem sends image headers for every later HTTP_Consulta* it runs.
        if (!slot.client)
          slot.client = spec.client;
        spec.client = *slot.client;  // the headers the slot's client was made with
        spec.slot = chosen;
      }
    }
  }

  const int chosen = spec.slot;
  // The lambdas capture the singleton, which is never deleted; post forwards progress messages to
  // the host, and release frees the slot on completion.
  auto* request = new SlotRequest(
      std::move(spec), [this](uint64_t w, uint32_t m, uint64_t p) { post(w, m, p); },
      [this](int slot) { release(slot); });
  // The request is moved before start is queued, so start, the network signals and all callbacks
  // run on the delivering thread.
  request->moveToThread(deliveringThread());
  if (chosen >= 0) {
    // Nobody else takes a running slot: it is still this request's.
    QMutexLocker lock(&mutex);
    table[size_t(chosen)].request = request;
  }
  // Queued, so the request starts only when that thread's event loop runs it, after this export
  // has returned.
  QMetaObject::invokeMethod(request, &SlotRequest::start, Qt::QueuedConnection);
}

void Library::cancel(uint64_t window)
{
  QMutexLocker lock(&mutex);
  SlotRequest* target = nullptr;
  // Window 0 never matches a query, so HTTP_Cancela(0) can only reach the download slot, which is
  // cancelled whatever its window.
  for (int i = 0; i < kQuerySlots && !target; ++i)
    if (window != 0 && table[size_t(i)].running && table[size_t(i)].window == window)
      target = table[size_t(i)].request;
  if (!target && table[kDownloadSlot].running)
    target = table[kDownloadSlot].request;
  // The cancel is queued to the request's own thread; a null target (no match, or the pointer not
  // yet stored or already cleared) cancels nothing.
  if (target)
    QMetaObject::invokeMethod(target, &SlotRequest::cancel, Qt::QueuedConnection);
}

void Library::release(int slot)
{
  QMutexLocker lock(&mutex);
  // Clearing window and request keeps a later HTTP_Cancela from reaching a request that has
  // finished.
  if (slot < 0 || slot >= int(table.size()))
    return;
  table[size_t(slot)].running = false;
  table[size_t(slot)].window = 0;
  table[size_t(slot)].request = nullptr;
}

void Library::post(uint64_t window, uint32_t message, uint64_t wparam)
{
  // The host table is copied under the lock and called outside it, so the host's post_message
  // never runs while the mutex is held.
  std::optional<Kanbrel2Host> h;
  {
    QMutexLocker lock(&mutex);
    h = host;
  }
  if (h && h->post_message)
    h->post_message(h->context, window, message, wparam, 0);
}

// Returns a malloc'd copy with its terminating zero, to be released with Kanbrel2_Free; if
// allocation fails it returns null and leaves *length untouched.
char* copyOut(const QString& text, size_t* length)
{
  const QByteArray utf8 = text.toUtf8();
  auto* out = static_cast<char*>(std::malloc(size_t(utf8.size()) + 1));
  if (!out)
    return nullptr;
  std::memcpy(out, utf8.constData(), size_t(utf8.size()) + 1);
  if (length)
    *length = size_t(utf8.size());
  return out;
}

QString textOf(const char* text, size_t length) { return QString::fromUtf8(bytes(text, length)); }

}  // namespace
}  // namespace httplib

using httplib::Library;
using httplib::Variant;

KANBREL2_EXPORT uint32_t Kanbrel2_AbiVersion(void) { return KANBREL2_ABI_VERSION; }

KANBREL2_EXPORT int Kanbrel2_SetHost(const Kanbrel2Host* host)
{
  // A table of another ABI version is refused, and any earlier table stays in use.
  if (!host || host->abi_version != KANBREL2_ABI_VERSION)
    return 0;
  Library& l = Library::instance();
  QMutexLocker lock(&l.mutex);
  l.host = *host;
  return 1;
}

KANBREL2_EXPORT void HTTP_VexmarDownload(const Kanbrel2Request* request, const char* file_name)
{
  Library::instance().start(request, Variant::Download, file_name);
}

KANBREL2_EXPORT void HTTP_VexmarConsulta(const Kanbrel2Request* request)
{
  // Runs as a download: it takes slot 4 and writes to the file name given in the cookie field.
  Library::instance().start(request, Variant::Download, nullptr);
}

KANBREL2_EXPORT void HTTP_PegaImagem(const Kanbrel2Request* request, const char* file_name)
{
  Library::instance().start(request, Variant::Image, file_name);
}

KANBREL2_EXPORT void HTTP_Consulta8(const Kanbrel2Request* request)
{
  Library::instance().start(request, Variant::Consulta8, nullptr);
}

KANBREL2_EXPORT void HTTP_Consulta7(const Kanbrel2Request* request)
{
  Library::instance().start(request, Variant::Consulta7, nullptr);
}

KANBREL2_EXPORT void HTTP_Consulta6(const Kanbrel2Request* request)
{
  Library::instance().start(request, Variant::Consulta6, nullptr);
}

KANBREL2_EXPORT void HTTP_Consulta(const Kanbrel2Request* request)
{
  Library::instance().start(request, Variant::Consulta, nullptr);
}

KANBREL2_EXPORT void HTTP_Cancela(uint64_t window) { Library::instance().cancel(window); }

KANBREL2_EXPORT void SetProxy(const char* host, size_t host_length, uint16_t port, const char* user,
                              size_t user_length, const char* password, size_t password_length)
{
  Library& l = Library::instance();
  QMutexLocker lock(&l.mutex);
  // Fields longer than 255 characters are cut rather than refused; an empty host turns the proxy
  // off for later requests.
  l.settings.proxyHost = httplib::textOf(host, host_length).left(httplib::kShortText);
  l.settings.proxyPort = port;
  l.settings.proxyUser = httplib::textOf(user, user_length).left(httplib::kShortText);
  l.settings.proxyPassword = httplib::textOf(password, password_length).left(httplib::kShortText);
}

KANBREL2_EXPORT void setTimeOut(uint32_t milliseconds)
{
  Library& l = Library::instance();
  QMutexLocker lock(&l.mutex);
  l.settings.timeoutMs = milliseconds;
}

KANBREL2_EXPORT uint16_t getVersao(void) { return KANBREL2_VERSION; }

KANBREL2_EXPORT uint16_t PegaVersao(void) { return KANBREL2_VERSION; }

KANBREL2_EXPORT char* Limpa(const char* text, size_t length, size_t* result_length)
{
  // Each helper decodes its input as UTF-8 and returns its result through copyOut, so the caller
  // frees it with Kanbrel2_Free.
  return httplib::copyOut(core::htmlToText(httplib::textOf(text, length)), result_length);
}

KANBREL2_EXPORT char* Edita(const char* text, size_t length, size_t* result_length)
{
  return httplib::copyOut(httplib::decodeEntities(httplib::textOf(text, length)), result_length);
}

KANBREL2_EXPORT char* AntesDoisPontos(const char* text, size_t length, size_t* result_length)
{
  return httplib::copyOut(core::textBefore(httplib::textOf(text, length), QStringLiteral(":")), result_length);
}

KANBREL2_EXPORT char* AposDoisPontos(const char* text, size_t length, size_t* result_length)
{
  return httplib::copyOut(core::textAfter(httplib::textOf(text, length), QStringLiteral(":")), result_length);
}

// std::free of null does nothing, so a null helper result may be passed here.
KANBREL2_EXPORT void Kanbrel2_Free(char* text) { std::free(text); }
