/*
 * Loads each court's query library with dlopen, binds its entry points by name, checks its
 * interface version, and hands it the shared callback table, a login record and the HTTP library's
 * handle; each accepted library is kept in loaded_ under its court. Query hosts are built over
 * this object and find their library by court. Captcha requests from hosts are queued and shown
 * one per event-loop turn, and each is answered through the library's RetornoDLL: result 1 with
 * the typed code, or 3 with an empty code when given up. Captchas still queued are given up before
 * any library is closed, and a court marked hung is never closed.
 */
#include "update/plugin/pluginlibraries.h"

#include "update/plugin/pluginqueryhost.h"
#include "update/plugin/pluginwindows.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <dlfcn.h>

namespace update {

namespace {

// Casts the looked-up symbol to the function pointer type F; a name the library lacks yields a
// null F, which callers test.
template <class F>
F symbol(void* handle, const char* name)
{
  return reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace

DlPluginLibraries::~DlPluginLibraries()
{
  // Queued captchas are answered first, while their libraries are still open, because answering
  // calls into the library.
  giveUpImages();
  // Libraries of hung courts are left open even here, since their code may still be running.
  for (auto it = loaded_.cbegin(); it != loaded_.cend(); ++it)
    if (!hung_.contains(it.key()))
      dlclose(it.value().handle);
}

bool DlPluginLibraries::load(int court)
{
  // Loading is idempotent: a court already loaded succeeds without opening the file again.
  if (loaded_.contains(court))
    return true;
  // Every log line of this load is prefixed with the court, e.g. "[T26] ".
  const auto log = [this, court](const QString& text) {
    if (env_.log)
      env_.log(QStringLiteral("[T%1] ").arg(court) + text);
  };
  const QString path = QDir(env_.programDir).filePath(libraryName(court));
  if (!QFileInfo(path).isFile()) {
    log(tr("Biblioteca de consulta ausente: %1").arg(path));
    return false;
  }
  // RTLD_NOW resolves all symbols at open, so unresolved references fail here rather than during a
  // query; RTLD_LOCAL keeps one plug-in's symbols from binding another's.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    log(tr("Não foi possível abrir %1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
    return false;
  }
  const auto abi = symbol<uint32_t (*)()>(handle, "PleitorPlugin_AbiVersion");
  const auto setHost = symbol<int (*)(const PleitorHost*)>(handle, "PleitorPlugin_SetHost");
  PluginLibrary lib;
  lib.court = court;
  lib.handle = handle;
  lib.consultaProc2 = symbol<decltype(lib.consultaProc2)>(handle, "ConsultaProc2");
  lib.abortaConsulta = symbol<decltype(lib.abortaConsulta)>(handle, "AbortaConsulta");
  lib.plxAcessoImagem = symbol<decltype(lib.plxAcessoImagem)>(handle, "PlxAcessoImagem");
  lib.retornoDll = symbol<decltype(lib.retornoDll)>(handle, "RetornoDLL");
  // getVersao only has to exist and is never called; PlxAcessoImagem and RetornoDLL are optional
  // and stay null when absent.
  const bool hasVersion = dlsym(handle, "getVersao") != nullptr;
  // Each rejection after dlopen closes the handle, so a refused library is never kept open or
  // stored.
  if (!abi || !setHost || !lib.consultaProc2 || !lib.abortaConsulta || !hasVersion) {
    log(tr("Erro endereçando rotinas de consulta"));
    dlclose(handle);
    return false;
  }
  if (abi() != PLEITOR_PLUGIN_ABI_VERSION) {
    log(tr("Biblioteca de consulta de outra versão da interface (%1)").arg(abi()));
    dlclose(handle);
    return false;
  }
  // A zero return from SetHost means the library refused the host; every plug-in gets the same
  // singleton table.
  if (!setHost(PluginWindows::instance().table())) {
    log(tr("A biblioteca de consulta recusou o programa"));
    dlclose(handle);
    return false;
  }
  // Login and setHandleKB are optional; Login gets a zero-initialised record.
  if (const auto login = symbol<void (*)(const PleitorLogin*)>(handle, "Login")) {
    const PleitorLogin record{0};
    login(&record);
  }
  if (const auto setHandle = symbol<void (*)(void*)>(handle, "setHandleKB"))
    setHandle(env_.kanbrel2);
  // Only a library that passed every check is stored.
  loaded_.insert(court, lib);
  return true;
}

bool DlPluginLibraries::unload(int court)
{
  // Giving up the queued captchas before closing means none is answered into a library that is
  // already unloaded.
  giveUpImages();
  const auto it = loaded_.find(court);
  // Unloading a court that was never loaded counts as success.
  if (it == loaded_.end())
    return true;
  // A hung court is neither closed nor erased, so library() still finds it.
  if (hung_.contains(court))
    return false;  // its code may still run
  // The entry is erased even when dlclose fails; only the return value reports the failure.
  const bool closed = dlclose(it.value().handle) == 0;
  loaded_.erase(it);
  return closed;
}

std::unique_ptr<PluginHost> DlPluginLibraries::createHost(PluginHost::ResultHandler onResult,
                                                          PluginHost::ProgressHandler onProgress)
{
  // Each host has its own result and progress handlers but shares this object's libraries and
  // captcha queue.
  return std::make_unique<PluginQueryHost>(*this, std::move(onResult), std::move(onProgress));
}

const PluginLibrary* DlPluginLibraries::library(int court) const
{
  const auto it = loaded_.constFind(court);
  // Null for a court that is not loaded; otherwise a pointer into loaded_.
  return it == loaded_.cend() ? nullptr : &it.value();
}

void DlPluginLibraries::queueImage(int slot, int court, int id, const QString& image, const QString& html)
{
  const ImageRequest request{slot, court, id, image, html};
  // When the run already skips captchas, the request is answered with 3 at once and never queued.
  if (env_.skipCaptchas && env_.skipCaptchas()) {
    answerImage(request, QString(), 3);
    return;
  }
  images_.append(request);
  // Shown from the event loop, one at a time.
  QTimer::singleShot(0, &context_, [this] { showNextImage(); });
}

void DlPluginLibraries::showNextImage()
{
  // showing_ makes a nested call return at once, so a queued showing that runs while showImage is
  // still open takes no second request.
  if (showing_ || images_.isEmpty())
    return;
  const ImageRequest request = images_.takeFirst();
  std::optional<QString> code;
  // The skip flag is read again because an earlier give-up may have set it after this request was
  // queued; with no showImage every request is given up.
  if (!(env_.skipCaptchas && env_.skipCaptchas()) && env_.showImage) {
    showing_ = true;
    code = env_.showImage(request.slot, request.image, request.html);
    showing_ = false;
  }
  // A give-up sets the run's skip flag: if the user gives up on the first of three queued
  // captchas, all three are answered 3 and only the first was shown.
  if (!code && env_.setSkipCaptchas)
    env_.setSkipCaptchas();
  answerImage(request, code.value_or(QString()), code ? 1 : 3);
  // The next request is rescheduled rather than looped, so each showing gets its own event-loop
  // turn.
  if (!images_.isEmpty())
    QTimer::singleShot(0, &context_, [this] { showNextImage(); });
}

void DlPluginLibraries::answerImage(const ImageRequest& request, const QString& code, int result)
{
  const PluginLibrary* lib = library(request.court);
  // Without the library or its RetornoDLL the request is only logged, and the plug-in gets no
  // answer.
  if (!lib || !lib->retornoDll) {
    if (env_.log)
      env_.log(QStringLiteral("[T%1] ").arg(request.court) + tr("Erro endereçando rotinas de retornoDLL."));
    return;
  }
  const QByteArray typed = code.toUtf8();
  lib->retornoDll(request.id, typed.constData(), result);
}

void DlPluginLibraries::giveUpImages()
{
  // The queue is emptied before answering, so a request queued during these answers is not part of
  // this batch.
  const QList<ImageRequest> waiting = std::exchange(images_, {});
  for (const ImageRequest& request : waiting)
    answerImage(request, QString(), 3);
}

}  // namespace update
