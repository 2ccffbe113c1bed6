// The sample court query plug-in: one build, installed as "trib<N>.so" under
// each court number it serves, with the court's address in "trib<N>.url"
// beside it. It queries the sample court of fake-services through the HTTP
// library the program hands it (setHandleKB), reads the page into the three
// lists, and answers the program through its callback table.
//
// What the court says decides the answer: a page read -> 1; 404 -> 2
// "Processo não encontrado no tribunal"; 500 and up -> 4; a page it cannot
// read -> 5; the library's time-out -> 2. A page asking for a captcha: its
// image is fetched (HTTP_PegaImagem) and shown through the program
// (image_request); the code typed comes back in RetornoDLL and is posted.
//
// Faults of its own, chosen by the lawsuit's key (for the program's tests):
//   "CHECAGEM"  the history list carries another check value
//   "STATUS7"   answers status 7
//   "SEMLISTAS" answers status 1 without lists
//   "THREAD"    answers from a thread of its own, made up from the key
//   "SURDO"     never answers and ignores AbortaConsulta
// Built a second time without "getVersao" (SAMPLE_PLUGIN_NO_VERSION).
#include "update/plugin/pleitorplugin.h"
#include "httplib/kanbrel2.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// Gives each entry point C linkage and default visibility, so the program can find it by its plain
// name with dlsym, whatever the build's default visibility is.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The HTTP library's entry points, bound by setHandleKB. Each stays null until then. ConsultaProc2
// checks only consulta8 before it starts a request.
struct Kanbrel2Api {
  decltype(&::HTTP_Consulta8) consulta8 = nullptr;
  decltype(&::HTTP_PegaImagem) pegaImagem = nullptr;
  decltype(&::HTTP_Cancela) cancela = nullptr;
  decltype(&::Edita) edita = nullptr;
  decltype(&::Limpa) limpa = nullptr;
  decltype(&::Kanbrel2_Free) release = nullptr;
};

// One query per window. ConsultaProc2 creates it in Plugin::queries and answer removes it. url and
// body are held here because the request block only points at them. AbortaConsulta sets aborted
// and onPage reads it. requesting tells AbortaConsulta that a library call is out whose completion
// will answer. captchaId matches a RetornoDLL reply to its window, with 0 meaning none is awaited.
struct Query {
  uint64_t window = 0;
  QByteArray key;
  QByteArray url;   // what the running request uses (kept alive)
  QByteArray body;
  bool aborted = false;
  bool requesting = false;
  int captchaId = 0;
};

// State shared by the entry points and by the library's completion callbacks. host, hasHost,
// queries and nextCaptcha are read and written under mutex. kb is filled by setHandleKB and then
// only read.
struct Plugin {
  QMutex mutex;
  PleitorHost host{};
  bool hasHost = false;
  Kanbrel2Api kb;
  QHash<uint64_t, Query> queries;
  int nextCaptcha = 0;
};

Plugin& plugin()
{
  // A function-local static is initialised once, in a thread-safe way, so the first caller on any
  // thread builds it.
  static Plugin* p = new Plugin;  // plug-in code may run until the process ends
  return *p;
}

// This library's own file: the court's number and its address file.
QString ownFile()
{
  // dladdr on a function of this library gives the path it was loaded from, so one binary
  // installed under several names learns which name it has. If dladdr fails or gives no file name,
  // the result is empty.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&plugin), &info) == 0 || !info.dli_fname)
    return {};
  return QString::fromLocal8Bit(info.dli_fname);
}

// Reads the ".url" file beside the library, named by the library's complete base name: "trib7.so"
// reads "trib7.url". The content is trimmed and given a final '/'. Only a file that is missing or
// cannot be opened gives an empty result, which ConsultaProc2 answers with status 5.
QByteArray courtAddress()
{
  const QFileInfo self(ownFile());
  QFile file(self.absolutePath() + u'/' + self.completeBaseName() + QStringLiteral(".url"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QByteArray base = file.readAll().trimmed();
  if (!base.endsWith('/'))
    base += '/';
  return base;
}

// ---- answering ---------------------------------------------------------------------------

struct Block : PleitorAnswer {
  // The UTF-8 texts that the answer's pointers refer to. They share one allocation with the
  // PleitorAnswer, so they stay valid until the host calls release.
  QByteArray mainText, historyText, othersText;
};

// The release hook handed to the host. The block was allocated as a Block, so it is deleted
// through that type, which frees the texts too.
void releaseBlock(PleitorAnswer* answer) { delete static_cast<Block*>(answer); }

// Removes the window's query first, so a late completion or RetornoDLL for that window finds
// nothing and returns. Without a host table nothing is allocated or sent. The host table is copied
// out under the lock, so post_message runs without the mutex held. Each list is joined with "\n".
void answer(uint64_t window, int status, const QStringList& main, const QStringList& history = {},
            const QStringList& others = {})
{
  Plugin& p = plugin();
  PleitorHost host;
  {
    QMutexLocker lock(&p.mutex);
    p.queries.remove(window);
    if (!p.hasHost)
      return;
    host = p.host;
  }
  auto* block = new Block;
  // The host reads this as the base layout's size, not Block's.
  block->size = sizeof(PleitorAnswer);
  block->mainText = main.join(u'\n').toUtf8();
  block->historyText = history.join(u'\n').toUtf8();
  block->othersText = others.join(u'\n').toUtf8();
  block->main_list = block->mainText.constData();
  block->main_length = size_t(block->mainText.size());
  block->history_list = block->historyText.constData();
  block->history_length = size_t(block->historyText.size());
  block->others_list = block->othersText.constData();
  block->others_length = size_t(block->othersText.size());
  block->release = releaseBlock;
  // wparam carries the status. Ownership of the block passes to the host, which frees it through
  // release.
  host.post_message(host.context, window, PLEITOR_MSG_RESULT, uint64_t(status), block);
}

// A failure carries only a main list: key "123" with status 2 gives
// "checagem=123\nMsgStatus=<message>", and history and others stay empty.
void fail(uint64_t window, const QByteArray& key, int status, const QString& message)
{
  answer(window, status, {QStringLiteral("checagem=") + QString::fromUtf8(key), QStringLiteral("MsgStatus=") + message});
}

// Passes a fragment of HTML through the library's Limpa, then passes that through Edita, and
// returns Edita's text. Both buffers belong to the library and go back through Kanbrel2_Free. This
// needs limpa, edita and release to have been bound by setHandleKB.
QString decoded(const QString& html)
{
  Kanbrel2Api& kb = plugin().kb;
  const QByteArray in = html.toUtf8();
  size_t length = 0;
  char* clean = kb.limpa(in.constData(), size_t(in.size()), &length);
  char* text = kb.edita(clean, length, &length);
  const QString out = QString::fromUtf8(text, qsizetype(length));
  kb.release(clean);
  kb.release(text);
  return out;
}

// The court's page in the three lists; false when it is not a lawsuit's.
bool readPage(const QString& page, const QByteArray& key, QStringList& main, QStringList& history, QStringList& others)
{
  // Compiled once, because they are static. The two table patterns let '.' match newlines, since a
  // table spans lines. The lazy "(.*?)" stops at the first closing tag. Each field, row and item
  // must sit on one line.
  static const QRegularExpression dataTable(QStringLiteral("<table id=\"dados\">(.*?)</table>"),
                                            QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression field(QStringLiteral("<tr><th>(.*?)</th><td>(.*?)</td></tr>"));
  static const QRegularExpression historyTable(QStringLiteral("<table id=\"andamentos\">(.*?)</table>"),
                                               QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td></tr>"));
  static const QRegularExpression item(QStringLiteral("<li><b>(.*?)</b>:(.*?)</li>"));
  // Only the "dados" table decides whether the page belongs to a lawsuit. With no "andamentos"
  // table, captured(1) is empty and history holds just the check line.
  const QRegularExpressionMatch data = dataTable.match(page);
  if (!data.hasMatch())
    return false;
  const QString check = QStringLiteral("checagem=") + QString::fromUtf8(key);
  // Each table row becomes one "name=value" line after the check line and MsgStatus:
  // "<tr><th>Classe</th><td>Cível</td></tr>" gives "Classe=Cível".
  main = {check, QStringLiteral("MsgStatus=Processo atualizado")};
  for (auto it = field.globalMatch(data.captured(1)); it.hasNext();) {
    const auto m = it.next();
    main << decoded(m.captured(1)) + u'=' + decoded(m.captured(2));
  }
  history = {check};
  int i = 0;
  // Rows are numbered from 1, so the second row gives Dt_2, Hr_2 and Txt_2.
  for (auto it = row.globalMatch(historyTable.match(page).captured(1)); it.hasNext();) {
    const auto m = it.next();
    ++i;
    history << QStringLiteral("Dt_%1=").arg(i) + decoded(m.captured(1))
            << QStringLiteral("Hr_%1=").arg(i) + decoded(m.captured(2))
            << QStringLiteral("Txt_%1=").arg(i) + decoded(m.captured(3));
  }
  others = {check};
  // The whole page is searched, so every "<li><b>name</b>:value</li>" anywhere becomes a line. The
  // text after the colon goes through decoded as it stands.
  for (auto it = item.globalMatch(page); it.hasNext();) {
    const auto m = it.next();
    others << decoded(m.captured(1)) + u'=' + decoded(m.captured(2));
  }
  return true;
}

void request(uint64_t window, bool post, const QByteArray& url, const QByteArray& body);

// Completion of the captcha image fetch. If the query is already gone, it does nothing. Otherwise
// it takes a fresh id from the shared counter, starting at 1, so RetornoDLL can find this window.
// A failed fetch answers status 2. Otherwise the host is shown the temporary file that onPage
// named as the download target.
void onImage(void* user, uint8_t status, const char*, const char*, size_t)
{
  const auto window = uint64_t(reinterpret_cast<uintptr_t>(user));
  Plugin& p = plugin();
  PleitorHost host;
  QByteArray key;
  int id = 0;
  {
    QMutexLocker lock(&p.mutex);
    auto it = p.queries.find(window);
    if (it == p.queries.end())
      return;
    it->requesting = false;
    key = it->key;
    id = it->captchaId = ++p.nextCaptcha;
    host = p.host;
  }
  if (status != 0) {
    fail(window, key, 2, QStringLiteral("Não foi possível obter a imagem de verificação"));
    return;
  }
  const QByteArray image = QFile::encodeName(QDir::temp().filePath(QStringLiteral("pleitor-captcha-%1.png").arg(window)));
  const QByteArray html = "Digite o código da imagem para consultar o processo " + key + ".";
  host.image_request(host.context, window, id, image.constData(), size_t(image.size()), html.constData(),
                     size_t(html.size()), 0);
}

// Completion of a page request. The aborted flag and library status 6 both answer status 3. Status
// 3 answers 2 with a fixed text. Status 4 answers 4 with the library's message. Any other non-zero
// status answers 2 with that message. Status 0 goes on to read the page.
void onPage(void* user, uint8_t status, const char* message, const char* body, size_t length)
{
  const auto window = uint64_t(reinterpret_cast<uintptr_t>(user));
  Plugin& p = plugin();
  QByteArray key;
  bool aborted = false;
  {
    QMutexLocker lock(&p.mutex);
    auto it = p.queries.find(window);
    if (it == p.queries.end())
      return;
    it->requesting = false;
    key = it->key;
    aborted = it->aborted;
  }
  if (aborted || status == 6) {
    fail(window, key, 3, QStringLiteral("Consulta cancelada"));
    return;
  }
  switch (status) {
  case 0:
    break;
  case 3:
    fail(window, key, 2, QStringLiteral("Processo não encontrado no tribunal"));
    return;
  case 4:
    fail(window, key, 4, QString::fromUtf8(message));
    return;
  default:
    fail(window, key, 2, QString::fromUtf8(message));
    return;
  }
  const QString page = QString::fromUtf8(body, qsizetype(length));
  // A captcha form starts an image fetch instead of answering: key "12/3" fetches
  // "captcha.png?numero=12%2F3" from the court's address. requesting is set first, so an
  // AbortaConsulta during the fetch cancels it through the library.
  if (page.contains(QLatin1String("<form id=\"captcha\""))) {
    // The image goes to a file; the program shows it and asks for the code.
    const QByteArray base = courtAddress();
    const QByteArray url = base + "captcha.png?numero=" + QUrl::toPercentEncoding(QString::fromUtf8(key));
    const QByteArray file = QFile::encodeName(QDir::temp().filePath(QStringLiteral("pleitor-captcha-%1.png").arg(window)));
    Kanbrel2Request r{};
    r.size = sizeof r;
    r.method = 'G';
    r.url = url.constData();
    r.url_length = size_t(url.size());
    r.window = window;
    r.on_completion = onImage;
    r.user = reinterpret_cast<void*>(uintptr_t(window));
    {
      QMutexLocker lock(&p.mutex);
      p.queries[window].requesting = true;
    }
    p.kb.pegaImagem(&r, file.constData());
    return;
  }
  QStringList main, history, others;
  if (!readPage(page, key, main, history, others)) {
    fail(window, key, 5, QStringLiteral("Página do tribunal não reconhecida"));
    return;
  }
  answer(window, 1, main, history, others);
}

// The URL and body are stored in the Query, and the block points at those copies, so they outlive
// the caller's temporaries. The block is filled under the lock because it points into the hash
// entry.
void request(uint64_t window, bool post, const QByteArray& url, const QByteArray& body)
{
  Plugin& p = plugin();
  Kanbrel2Request r{};
  {
    QMutexLocker lock(&p.mutex);
    Query& q = p.queries[window];
    q.url = url;
    q.body = body;
    q.requesting = true;
    r.size = sizeof r;
    r.method = post ? 'P' : 'G';
    r.url = q.url.constData();
    r.url_length = size_t(q.url.size());
    r.body = q.body.constData();
    r.body_length = size_t(q.body.size());
  }
  r.window = window;
  r.on_completion = onPage;
  r.user = reinterpret_cast<void*>(uintptr_t(window));
  p.kb.consulta8(&r);  // the library copies the block
}

// Canned lists, built without the network, for the THREAD and CHECAGEM keys. history gets one
// entry dated today, and main gets the check line, MsgStatus and a CHAVE line with the key.
QStringList madeUp(const QByteArray& key, QStringList& history)
{
  const QString check = QStringLiteral("checagem=") + QString::fromUtf8(key);
  history = {check, QStringLiteral("Dt_1=") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
             QStringLiteral("Hr_1=11:00"), QStringLiteral("Txt_1=Movimentação lida em segundo plano")};
  return {check, QStringLiteral("MsgStatus=Processo atualizado"), QStringLiteral("CHAVE=") + QString::fromUtf8(key)};
}

}  // namespace

PLUGIN_EXPORT uint32_t PleitorPlugin_AbiVersion(void) { return PLEITOR_PLUGIN_ABI_VERSION; }

// Answers 0 to a null table, a table of another version, or a table missing either callback, and
// leaves any earlier host in place. An accepted table is copied, so the caller's struct need not
// outlive the call.
PLUGIN_EXPORT int PleitorPlugin_SetHost(const PleitorHost* host)
{
  if (!host || host->abi_version != PLEITOR_PLUGIN_ABI_VERSION || !host->post_message || !host->image_request)
    return 0;
  Plugin& p = plugin();
  QMutexLocker lock(&p.mutex);
  p.host = *host;
  p.hasHost = true;
  return 1;
}

// A null handle keeps the earlier bindings. Otherwise each symbol is looked up on its own, and one
// the library lacks becomes null.
PLUGIN_EXPORT void setHandleKB(void* kanbrel2)
{
  Plugin& p = plugin();
  if (!kanbrel2)
    return;
  p.kb.consulta8 = reinterpret_cast<decltype(p.kb.consulta8)>(dlsym(kanbrel2, "HTTP_Consulta8"));
  p.kb.pegaImagem = reinterpret_cast<decltype(p.kb.pegaImagem)>(dlsym(kanbrel2, "HTTP_PegaImagem"));
  p.kb.cancela = reinterpret_cast<decltype(p.kb.cancela)>(dlsym(kanbrel2, "HTTP_Cancela"));
  p.kb.edita = reinterpret_cast<decltype(p.kb.edita)>(dlsym(kanbrel2, "Edita"));
  p.kb.limpa = reinterpret_cast<decltype(p.kb.limpa)>(dlsym(kanbrel2, "Limpa"));
  p.kb.release = reinterpret_cast<decltype(p.kb.release)>(dlsym(kanbrel2, "Kanbrel2_Free"));
}

// Accepted and ignored.
PLUGIN_EXPORT void Login(const PleitorLogin*) {}

PLUGIN_EXPORT void PlxAcessoImagem(uint64_t, const char*, size_t) {}

#ifndef SAMPLE_PLUGIN_NO_VERSION
PLUGIN_EXPORT uint16_t getVersao(void) { return 2; }
#endif

// The key is cut to 400 bytes and trimmed, so "  123 " becomes "123". A new query for the same
// window replaces the old one whole, which clears aborted, requesting and captchaId. Fault keys
// are tested in the order SURDO, STATUS7, SEMLISTAS, THREAD, CHECAGEM, so a key holding two of
// them gets the first.
PLUGIN_EXPORT void ConsultaProc2(const char* keyText, size_t keyLength, uint64_t window)
{
  const QByteArray key = QByteArray(keyText, qsizetype(std::min<size_t>(keyLength, 400))).trimmed();
  Plugin& p = plugin();
  {
    QMutexLocker lock(&p.mutex);
    Query& q = p.queries[window];
    q = Query{};
    q.window = window;
    q.key = key;
  }
  const QString check = QStringLiteral("checagem=") + QString::fromUtf8(key);
  // The query stays in the table and nothing answers. AbortaConsulta also returns early for this
  // key.
  if (key.contains("SURDO"))
    return;
  if (key.contains("STATUS7")) {
    answer(window, 7, {check, QStringLiteral("MsgStatus=Situação desconhecida")});
    return;
  }
  // Status 1 with a null lparam. The query is removed here, as answer would remove it.
  if (key.contains("SEMLISTAS")) {
    PleitorHost host;
    {
      QMutexLocker lock(&p.mutex);
      p.queries.remove(window);
      host = p.host;
    }
    host.post_message(host.context, window, PLEITOR_MSG_RESULT, 1, nullptr);
    return;
  }
  // The key is captured by value because the caller's buffer does not outlast this call. The
  // detached thread answers after 50 ms from its own thread.
  if (key.contains("THREAD")) {
    std::thread([window, key] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      QStringList history;
      const QStringList main = madeUp(key, history);
      answer(window, 1, main, history, {QStringLiteral("checagem=") + QString::fromUtf8(key)});
    }).detach();
    return;
  }
  // Only history's check line differs from the key, so main and others still pass the host's
  // check.
  if (key.contains("CHECAGEM")) {
    QStringList history;
    const QStringList main = madeUp(key, history);
    history[0] = QStringLiteral("checagem=OUTRO");
    answer(window, 1, main, history, {check});
    return;
  }
  // A real query sends a GET to "<base>processo" with "numero=<key>" percent-encoded: key "1 2"
  // sends "numero=1%202".
  const QByteArray base = courtAddress();
  if (base.isEmpty() || !p.kb.consulta8) {
    fail(window, key, 5, QStringLiteral("Endereço do tribunal ou biblioteca HTTP ausente"));
    return;
  }
  request(window, false, base + "processo", "numero=" + QUrl::toPercentEncoding(QString::fromUtf8(key)));
}

// Unknown windows and SURDO keys are ignored. If a library request is out and HTTP_Cancela is
// bound, it is cancelled, and onPage answers 3 because of the aborted flag. Otherwise status 3 is
// answered at once. That removes the query, so a later RetornoDLL for its captcha matches nothing.
PLUGIN_EXPORT void AbortaConsulta(uint64_t window)
{
  Plugin& p = plugin();
  QByteArray key;
  bool requesting = false;
  {
    QMutexLocker lock(&p.mutex);
    auto it = p.queries.find(window);
    if (it == p.queries.end() || it->key.contains("SURDO"))
      return;
    it->aborted = true;
    requesting = it->requesting;
    key = it->key;
  }
  if (requesting && p.kb.cancela)
    p.kb.cancela(window);  // its completion answers
  else
    fail(window, key, 3, QStringLiteral("Consulta cancelada"));
}

// Finds the window that waits on this captcha id and clears the id, so a repeated reply is
// ignored. A result other than 1 answers status 3. Otherwise the key and the typed code are
// POSTed, with a null code sent as empty.
PLUGIN_EXPORT void RetornoDLL(int32_t id, const char* code, int32_t result)
{
  Plugin& p = plugin();
  uint64_t window = 0;
  QByteArray key;
  {
    QMutexLocker lock(&p.mutex);
    for (auto it = p.queries.begin(); it != p.queries.end(); ++it)
      if (it->captchaId == id) {
        window = it.key();
        key = it->key;
        it->captchaId = 0;
      }
  }
  if (window == 0)
    return;
  if (result != 1) {
    fail(window, key, 3, QStringLiteral("Consulta cancelada: código de verificação não informado"));
    return;
  }
  request(window, true, courtAddress() + "processo",
          "numero=" + QUrl::toPercentEncoding(QString::fromUtf8(key)) + "&codigo=" +
              QUrl::toPercentEncoding(QString::fromUtf8(code ? code : "")));
}
