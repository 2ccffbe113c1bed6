// libKanbrel2.so loaded as the program and the plug-ins load it (dlopen)
// and driven through its C interface against the fake HTTP server on
// 127.0.0.1: statuses and messages, downloads, headers, time-out, cancel,
// the busy slots, the proxy and the text helpers.
#include "httplib/kanbrel2.h"

#include "tools/fakehttp/server.h"
#include "tools/fakehttp/testclient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <thread>

namespace {

// The library's exports, bound by name as a plug-in binds them.
struct Kanbrel2 {
  void* handle = nullptr;
  decltype(&::Kanbrel2_AbiVersion) abiVersion = nullptr;
  decltype(&::Kanbrel2_SetHost) setHost = nullptr;
  decltype(&::HTTP_VexmarDownload) download = nullptr;
  decltype(&::HTTP_PegaImagem) image = nullptr;
  decltype(&::HTTP_Consulta8) consulta8 = nullptr;
  decltype(&::HTTP_Consulta) consulta = nullptr;
  decltype(&::HTTP_Cancela) cancela = nullptr;
  decltype(&::SetProxy) setProxy = nullptr;
  decltype(&::setTimeOut) setTimeOut = nullptr;
  decltype(&::getVersao) getVersao = nullptr;
  decltype(&::Limpa) limpa = nullptr;
  decltype(&::Edita) edita = nullptr;
  decltype(&::AntesDoisPontos) antes = nullptr;
  decltype(&::AposDoisPontos) apos = nullptr;
  decltype(&::Kanbrel2_Free) release = nullptr;

  template <class F>
  void bind(F& f, const char* name)
  {
    f = reinterpret_cast<F>(dlsym(handle, name));
    ASSERT_NE(f, nullptr) << name;
  }
  void load()
  {
    handle = dlopen(KANBREL2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    bind(abiVersion, "Kanbrel2_AbiVersion");
    bind(setHost, "Kanbrel2_SetHost");
    bind(download, "HTTP_VexmarDownload");
    bind(image, "HTTP_PegaImagem");
    bind(consulta8, "HTTP_Consulta8");
    bind(consulta, "HTTP_Consulta");
    bind(cancela, "HTTP_Cancela");
    bind(setProxy, "SetProxy");
    bind(setTimeOut, "setTimeOut");
    bind(getVersao, "getVersao");
    bind(limpa, "Limpa");
    bind(edita, "Edita");
    bind(antes, "AntesDoisPontos");
    bind(apos, "AposDoisPontos");
    bind(release, "Kanbrel2_Free");
  }
  QString text(char* (*helper)(const char*, size_t, size_t*), const QString& in)
  {
    const QByteArray utf8 = in.toUtf8();
    size_t length = 0;
    char* out = helper(utf8.constData(), size_t(utf8.size()), &length);
    const QString result = QString::fromUtf8(out, qsizetype(length));
    release(out);
    return result;
  }
};

Kanbrel2& library()
{
  static Kanbrel2* k = [] {
    fakehttp::ensureApplication();
    auto* l = new Kanbrel2;
    l->load();
    return l;
  }();
  return *k;
}

// What one request gave back.
struct Result {
  bool done = false;
  bool insideExport = false;  // a callback ran inside the export call
  int status = -1;
  QString message;
  QByteArray body;
  QByteArray headers;
  QList<int> progress;
};

bool inExport = false;

void onCompletion(void* user, uint8_t status, const char* message, const char* body, size_t length)
{
  auto* r = static_cast<Result*>(user);
  r->insideExport |= inExport;
  r->done = true;
  r->status = status;
  r->message = QString::fromUtf8(message);
  r->body = QByteArray(body, qsizetype(length));
}

QThread* completedOn = nullptr;

void onCompletionNoting(void* user, uint8_t status, const char* message, const char* body, size_t length)
{
  completedOn = QThread::currentThread();
  onCompletion(user, status, message, body, length);
}

void onProgress(void* user, uint8_t percentage) { static_cast<Result*>(user)->progress << percentage; }

void onHeaders(void* user, const char* lines, size_t length)
{
  static_cast<Result*>(user)->headers = QByteArray(lines, qsizetype(length));
}

// A request block for `url` (kept alive by the caller).
struct Block {
  QByteArray url, body, cookie, referer, type;
  Kanbrel2Request r{};
  Block(const QUrl& address, Result& result, char method = 'G', QByteArray content = {}, uint64_t window = 0)
      : url(address.toEncoded()), body(std::move(content))
  {
    r.size = sizeof r;
    r.method = method;
    r.url = url.constData();
    r.url_length = size_t(url.size());
    r.body = body.constData();
    r.body_length = size_t(body.size());
    r.window = window;
    r.on_completion = onCompletion;
    r.on_progress = onProgress;
    r.on_headers = onHeaders;
    r.user = &result;
  }
  void setCookie(QByteArray c)
  {
    cookie = std::move(c);
    r.cookie = cookie.constData();
    r.cookie_length = size_t(cookie.size());
  }
};

class Kanbrel2Test : public ::testing::Test {
protected:
  void SetUp() override
  {
    k.setTimeOut(0);
    k.setProxy(nullptr, 0, 0, nullptr, 0, nullptr, 0);
    ASSERT_TRUE(server.listen());
  }
  // Starts a query and waits for its end.
  Result query(const QUrl& url, char method = 'G', const QByteArray& body = {})
  {
    Result result;
    Block block(url, result, method, body);
    inExport = true;
    k.consulta8(&block.r);
    inExport = false;
    EXPECT_FALSE(result.done);  // never inside the call
    EXPECT_TRUE(fakehttp::spinUntil([&] { return result.done; }, 20000)) << url.toString().toStdString();
    return result;
  }

  Kanbrel2& k = library();
  fakehttp::Server server;
  QTemporaryDir dir;
};

TEST_F(Kanbrel2Test, VersionsAndAbi)
{
  EXPECT_EQ(k.abiVersion(), KANBREL2_ABI_VERSION);
  EXPECT_EQ(k.getVersao(), 1280);
  Kanbrel2Host other{KANBREL2_ABI_VERSION + 1, nullptr, nullptr};
  EXPECT_EQ(k.setHost(&other), 0);
}

TEST_F(Kanbrel2Test, StatusesAndMessagesOfTheAnswers)
{
  const struct {
    int http;
    int status;
    const char* message;
  } cases[] = {
      {200, 0, ""},
      {302, 0, ""},
      {401, 8, "Possível falha na autenticação do Proxy/Firewall."},
      {403, 8, "Acesso negado. Verifique firewall ou proxy."},
      {404, 3, "Sem resposta, tente novamente."},
      {407, 8, "Falha na autenticação do Proxy."},
      {418, 0, ""},
      {500, 4, "Falha interna no tribunal/órgão. Tente mais tarde."},
      {503, 4, "Falha interna no tribunal/órgão. Tente mais tarde."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.http);
    const QString path = QStringLiteral("/s%1").arg(c.http);
    fakehttp::Response answer = fakehttp::Response::text(c.http, "corpo " + QByteArray::number(c.http));
    if (c.http == 302)
      answer.withHeader("Location", server.url(QStringLiteral("/destino")).toEncoded());
    server.route("GET", path, answer);
    const Result r = query(server.url(path));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(r.body, "corpo " + QByteArray::number(c.http));
    EXPECT_FALSE(r.insideExport);
  }
  // The redirect was not followed.
  for (const fakehttp::Request& req : server.journal())
    EXPECT_NE(req.path, QStringLiteral("/destino"));

  // A refused connection.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  const Result refused = query(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)));
  EXPECT_EQ(refused.status, 8);
  EXPECT_EQ(refused.message, QStringLiteral("(111) Connection refused"));
}

TEST_F(Kanbrel2Test, RequestsAsTheServerSeesThem)
{
  server.routePrefix("*", QStringLiteral("/r"), [](const fakehttp::Request&) { return fakehttp::Response::text(200, "ok"); });
  query(server.url(QStringLiteral("/r/get")));
  query(server.url(QStringLiteral("/r/query")), 'G', "numero=1&x=2");
  query(server.url(QStringLiteral("/r/post")), 'P', "a=1&b=%C3%A7");
  ASSERT_EQ(server.journal().size(), 3);
  EXPECT_EQ(server.journal()[0].target, "/r/get");  // no "?"
  EXPECT_EQ(server.journal()[1].target, "/r/query?numero=1&x=2");
  EXPECT_EQ(server.journal()[2].method, "POST");
  EXPECT_EQ(server.journal()[2].body, "a=1&b=%C3%A7");
  EXPECT_EQ(server.journal()[2].header("Content-Type"), "application/x-www-form-urlencoded");
  for (const fakehttp::Request& req : server.journal()) {
    EXPECT_EQ(req.header("User-Agent"), "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:22.0) Gecko/20100101 Firefox/22.0");
    EXPECT_EQ(req.header("Accept-Language"), "pt-br");
  }

  // The header lines reach their callback; cookie, referer and content type
  // go out as given.
  server.clearJournal();
  Result r;
  Block block(server.url(QStringLiteral("/r/cookie")), r, 'P', "{}");
  block.setCookie("JSESSIONID=abc");
  block.referer = "https://tribunal.example/inicio";
  block.type = "application/json";
  block.r.referer = block.referer.constData();
  block.r.referer_length = size_t(block.referer.size());
  block.r.content_type = block.type.constData();
  block.r.content_type_length = size_t(block.type.size());
  k.consulta8(&block.r);
  ASSERT_TRUE(fakehttp::spinUntil([&] { return r.done; }));
  ASSERT_EQ(server.journal().size(), 1);
  EXPECT_EQ(server.journal()[0].header("Cookie"), "JSESSIONID=abc");
  EXPECT_EQ(server.journal()[0].header("Referer"), "https://tribunal.example/inicio");
  EXPECT_EQ(server.journal()[0].header("Content-Type"), "application/json");
  EXPECT_TRUE(r.headers.contains("Content-Type: text/plain")) << r.headers.toStdString();

  // Downloads name themselves; images ask for images (on a slot whose
  // client an image request made: a slot's client keeps the headers it was
  // made with, and the queries above made the first slot's).
  server.route("GET", QStringLiteral("/r/parado"), fakehttp::Response::stalled());
  Result held;
  Block hold(server.url(QStringLiteral("/r/parado")), held, 'G', QByteArray(), 555);
  k.consulta8(&hold.r);
  ASSERT_TRUE(server.waitForRequests(server.journal().size() + 1));
  server.clearJournal();
  Result d, i;
  Block down(server.url(QStringLiteral("/r/file")), d);
  Block img(server.url(QStringLiteral("/r/img")), i);
  k.download(&down.r, dir.filePath(QStringLiteral("a.txt")).toUtf8().constData());
  k.image(&img.r, dir.filePath(QStringLiteral("b.png")).toUtf8().constData());
  ASSERT_TRUE(fakehttp::spinUntil([&] { return d.done && i.done; }));
  ASSERT_EQ(server.journal().size(), 2);
  for (const fakehttp::Request& req : server.journal()) {
    if (req.path == QLatin1String("/r/file")) {
      EXPECT_EQ(req.header("User-Agent"), "Kanbrel2 1280");
    } else {
      EXPECT_EQ(req.header("Accept"), "image/webp,*/*;q=0.8");
    }
  }
  k.cancela(555);
  ASSERT_TRUE(fakehttp::spinUntil([&] { return held.done; }));
}

TEST_F(Kanbrel2Test, DownloadsWriteOnlyWholeSuccessfulAnswers)
{
  const QDateTime stamp(QDate(2024, 3, 5), QTime(14, 30, 0), Qt::UTC);
  server.route("GET", QStringLiteral("/orgaos.xml"),
               fakehttp::Response::text(200, "<orgaos/>").withLastModified(stamp));
  server.route("GET", QStringLiteral("/igual"), fakehttp::Response::text(304, ""));
  server.route("GET", QStringLiteral("/movido"), fakehttp::Response::text(302, "veja outro"));
  const QString target = dir.filePath(QStringLiteral("orgaos.xml"));
  const auto download = [&](const QString& path) {
    Result r;
    Block block(server.url(path), r);
    k.download(&block.r, target.toUtf8().constData());
    EXPECT_TRUE(fakehttp::spinUntil([&] { return r.done; }));
    return r;
  };
  Result r = download(QStringLiteral("/orgaos.xml"));
  EXPECT_EQ(r.status, 0);
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "<orgaos/>");
  f.close();
  EXPECT_EQ(QFileInfo(target).lastModified().toUTC(), stamp);

  r = download(QStringLiteral("/igual"));
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(r.message, QStringLiteral("Não foi necessário atualizar o arquivo"));
  r = download(QStringLiteral("/movido"));
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.message, QStringLiteral("(302) Found"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "<orgaos/>");  // untouched by either
  EXPECT_EQ(QFileInfo(target).lastModified().toUTC(), stamp);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() == 1);  // no temporary left

  // A target that cannot be written: status 6, nothing else touched.
  Result bad;
  Block block(server.url(QStringLiteral("/orgaos.xml")), bad);
  k.download(&block.r, dir.filePath(QStringLiteral("naoexiste/x.xml")).toUtf8().constData());
  ASSERT_TRUE(fakehttp::spinUntil([&] { return bad.done; }));
  EXPECT_EQ(bad.status, 6);
  EXPECT_TRUE(bad.message.startsWith(QStringLiteral("Erro gravando ") + dir.filePath(QStringLiteral("naoexiste/x.xml"))))
      << bad.message.toStdString();
}

TEST_F(Kanbrel2Test, TimeOutCancelAndBusySlots)
{
  k.setTimeOut(1000);
  // Slow but steady: never timed out, progress reported along the way.
  server.route("GET", QStringLiteral("/gotejando"), fakehttp::Response::text(200, QByteArray(40, 'x')).dripped(4, 250));
  Result slow = query(server.url(QStringLiteral("/gotejando")));
  EXPECT_EQ(slow.status, 0);
  EXPECT_EQ(slow.body, QByteArray(40, 'x'));
  ASSERT_FALSE(slow.progress.isEmpty());
  EXPECT_EQ(slow.progress.last(), 100);
  for (qsizetype i = 1; i < slow.progress.size(); ++i)
    EXPECT_GT(slow.progress[i], slow.progress[i - 1]);
  // Silent past the time-out: status 2.
  server.route("GET", QStringLiteral("/parado"), fakehttp::Response::stalled());
  const Result stalled = query(server.url(QStringLiteral("/parado")));
  EXPECT_EQ(stalled.status, 2);
  EXPECT_EQ(stalled.message, QStringLiteral("Tribunal demorou p/ responder"));

  // Four queries run; a fifth finds no slot; "HTTP_Cancela" ends one by its
  // window.
  k.setTimeOut(0);
  Result running[4], fifth;
  std::vector<std::unique_ptr<Block>> blocks;
  for (int i = 0; i < 4; ++i) {
    blocks.push_back(std::make_unique<Block>(server.url(QStringLiteral("/parado")), running[i], 'G', QByteArray(),
                                             uint64_t(100 + i)));
    k.consulta8(&blocks.back()->r);
  }
  ASSERT_TRUE(server.waitForRequests(2 + 4));
  Block extra(server.url(QStringLiteral("/parado")), fifth, 'G', QByteArray(), 200);
  k.consulta8(&extra.r);
  ASSERT_TRUE(fakehttp::spinUntil([&] { return fifth.done; }));
  EXPECT_EQ(fifth.status, 4);
  EXPECT_EQ(fifth.message, QStringLiteral("HTTP está ocupado"));
  k.cancela(102);
  ASSERT_TRUE(fakehttp::spinUntil([&] { return running[2].done; }));
  EXPECT_EQ(running[2].status, 6);
  EXPECT_EQ(running[2].message, QStringLiteral("Consulta cancelada"));
  EXPECT_FALSE(running[0].done || running[1].done || running[3].done);
  for (uint64_t w : {100, 101, 103})
    k.cancela(w);
  ASSERT_TRUE(fakehttp::spinUntil([&] { return running[0].done && running[1].done && running[3].done; }));

  // An unknown window cancels the running download.
  Result down;
  Block d(server.url(QStringLiteral("/parado")), down);
  k.download(&d.r, dir.filePath(QStringLiteral("d")).toUtf8().constData());
  ASSERT_TRUE(server.waitForRequests(server.journal().size() + 1));
  k.cancela(999);
  ASSERT_TRUE(fakehttp::spinUntil([&] { return down.done; }));
  EXPECT_EQ(down.status, 6);
}

TEST_F(Kanbrel2Test, ProgressGoesToTheWindowWithoutACallback)
{
  struct Posted {
    uint64_t window;
    uint32_t message;
    uint64_t wparam;
  };
  static QList<Posted> posted;
  posted.clear();
  Kanbrel2Host host{KANBREL2_ABI_VERSION, nullptr, [](void*, uint64_t w, uint32_t m, uint64_t p, int64_t) {
                      posted.append({w, m, p});
                    }};
  ASSERT_EQ(k.setHost(&host), 1);
  server.route("GET", QStringLiteral("/lento"), fakehttp::Response::text(200, QByteArray(30, 'y')).dripped(10, 50));
  Result r;
  Block block(server.url(QStringLiteral("/lento")), r, 'G', QByteArray(), 77);
  block.r.on_progress = nullptr;
  block.r.progress_range = 50;
  block.r.progress_base = 20;
  k.consulta8(&block.r);
  ASSERT_TRUE(fakehttp::spinUntil([&] { return r.done; }));
  ASSERT_FALSE(posted.isEmpty());
  for (const Posted& p : posted) {
    EXPECT_EQ(p.window, 77u);
    EXPECT_EQ(p.message, KANBREL2_MSG_PROGRESS);
  }
  EXPECT_EQ(posted.last().wparam, 70u);  // range + base
}

TEST_F(Kanbrel2Test, RequestsGoThroughTheProxyWithItsCredentials)
{
  // The fake server is the proxy: it asks for credentials, then answers.
  server.setFallback([](const fakehttp::Request& req) {
    if (!req.hasHeader("Proxy-Authorization"))
      return fakehttp::Response::text(407, "auth").withHeader("Proxy-Authenticate", "Basic realm=\"proxy\"");
    return fakehttp::Response::text(200, "via proxy");
  });
  const QByteArray host = "127.0.0.1", user = "escritorio", password = "s3nh@";
  k.setProxy(host.constData(), size_t(host.size()), server.port(), user.constData(), size_t(user.size()),
             password.constData(), size_t(password.size()));
  const Result r = query(QUrl(QStringLiteral("http://tribunal.example/consulta")));
  EXPECT_EQ(r.status, 0) << r.message.toStdString();
  EXPECT_EQ(r.body, "via proxy");
  const fakehttp::Request& last = server.journal().last();
  EXPECT_EQ(last.target, "http://tribunal.example/consulta");
  EXPECT_EQ(last.header("Proxy-Authorization"), "Basic " + QByteArray("escritorio:s3nh@").toBase64());
}

// Callbacks come on the requesting thread when it runs an event loop, and
// on the main thread when it does not (a plug-in's own plain thread).
TEST_F(Kanbrel2Test, CallbacksComeOnAThreadWithAnEventLoop)
{
  server.route("GET", QStringLiteral("/t"), fakehttp::Response::text(200, "ok"));
  const QUrl url = server.url(QStringLiteral("/t"));

  Result plain;
  Block fromPlain(url, plain);
  fromPlain.r.on_completion = onCompletionNoting;
  std::thread worker([&] { k.consulta8(&fromPlain.r); });
  worker.join();
  ASSERT_TRUE(fakehttp::spinUntil([&] { return plain.done; }));
  EXPECT_EQ(completedOn, QCoreApplication::instance()->thread());
  EXPECT_EQ(plain.status, 0);

  QThread looping;
  looping.start();
  QObject context;
  context.moveToThread(&looping);
  Result looped;
  Block fromLoop(url, looped);
  fromLoop.r.on_completion = onCompletionNoting;
  completedOn = nullptr;
  QMetaObject::invokeMethod(&context, [&] { k.consulta8(&fromLoop.r); }, Qt::QueuedConnection);
  ASSERT_TRUE(fakehttp::spinUntil([&] { return completedOn != nullptr; }));
  EXPECT_EQ(completedOn, &looping);
  looping.quit();
  looping.wait();
  EXPECT_EQ(looped.status, 0);
}

TEST_F(Kanbrel2Test, TextHelpers)
{
  const struct {
    const char* in;
    const char* out;
  } edita[] = {
      {"&Aacute;gua", "Água"},
      {"&#065;", "A"},
      {"&#065", "A"},
      {"D&#39;Ávila", "D'Ávila"},
      {"&xyz;", "&xyz;"},
      {"a &amp; b &lt;c&gt; &quot;d&quot;", "a & b <c> \"d\""},
      {"&ccedil;&atilde;o", "ção"},
      {"R$ 10&nbsp;mil", "R$ 10\u00a0mil"},
      {"& solto", "& solto"},
      {"&#;", "&#;"},
  };
  for (const auto& c : edita)
    EXPECT_EQ(k.text(k.edita, QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  EXPECT_EQ(k.text(k.limpa, QStringLiteral("<b>Autor:</b>\n  Fulano   de\tTal ")), QStringLiteral("Autor: Fulano de Tal"));
  EXPECT_EQ(k.text(k.antes, QStringLiteral(" Autor : Fulano ")), QStringLiteral("Autor"));
  EXPECT_EQ(k.text(k.apos, QStringLiteral(" Autor : Fulano ")), QStringLiteral("Fulano"));
  EXPECT_EQ(k.text(k.apos, QStringLiteral("Autor:")), QString());
  EXPECT_EQ(k.text(k.antes, QStringLiteral(":Fulano")), QString());
  EXPECT_EQ(k.text(k.antes, QStringLiteral("sem dois pontos")), QString());
}

}  // namespace
