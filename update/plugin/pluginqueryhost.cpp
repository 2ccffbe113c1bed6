/*
 * Runs one court query at a time for one slot through the bound plug-in and turns the plug-in's
 * result message into a PluginAnswer. bind picks the library and the court's wait. start either
 * queries at once or, when this host has already queried, first runs the court's pause on the
 * single-shot timer. The same timer then times the query: the first silence sends AbortaConsulta
 * and starts a grace, and a second silence marks the court hung and takes a new window id. Results
 * come in through PluginWindows as pluginMessage and must carry matching "checagem" lines before
 * finish hands them to onResult_.
 */
#include "update/plugin/pluginqueryhost.h"

#include "update/plugin/pluginlibraries.h"

#include <QRegularExpression>

namespace update {

namespace {

// These messages are only marked for translation here; each is translated with tr where it is
// used.
const char* const kTimedOut = QT_TRANSLATE_NOOP("update::PluginQueryHost", "Tribunal demorou a responder. Consulta cancelada.");
const char* const kCancelled = QT_TRANSLATE_NOOP("update::PluginQueryHost", "Atualização cancelada");
const char* const kUndefined = QT_TRANSLATE_NOOP("update::PluginQueryHost", "Retorno indefinido");
const char* const kInconsistent = QT_TRANSLATE_NOOP("update::PluginQueryHost", "Dados inconsistentes. Tente novamente");
const char* const kUnexpected = QT_TRANSLATE_NOOP("update::PluginQueryHost", "Retorno não esperado (%1)");
// Keys longer than this are cut before they are stored and sent to the plug-in.
constexpr int kMaxKey = 100;

// Splits a plug-in buffer into lines: CRs removed, split on LF, trailing empty lines dropped. For
// example "a=1\r\nb=2\r\n\r\n" gives {"a=1","b=2"}; a null or zero-length buffer gives an empty
// list.
QStringList lines(const char* text, size_t length)
{
  if (!text || length == 0)
    return {};
  QString all = QString::fromUtf8(text, qsizetype(length));
  all.remove(u'\r');
  QStringList out = all.split(u'\n');
  while (!out.isEmpty() && out.last().isEmpty())
    out.removeLast();
  return out;
}

// The value of the first "name=" line; nullopt when there is none.
std::optional<QString> valueOf(const QStringList& list, const QString& name)
{
  // Lines without '=' are skipped; the name is trimmed and compared case-insensitively, and the
  // value is trimmed, so " MsgStatus = ok " gives "ok".
  for (const QString& line : list) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
      return line.mid(eq + 1).trimmed();
  }
  return std::nullopt;
}

void dropNamed(QStringList& list, const QString& name)
{
  // Unlike valueOf, this removes every matching line, not only the first.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const QString& line) {
                              const qsizetype eq = line.indexOf(u'=');
                              return eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0;
                            }),
             list.end());
}

}  // namespace

PluginQueryHost::PluginQueryHost(DlPluginLibraries& libraries, ResultHandler onResult, ProgressHandler onProgress)
    : libraries_(libraries), onResult_(std::move(onResult)), onProgress_(std::move(onProgress))
{
  // The id returned here is what the plug-in gets as its window, and results posted to it come
  // back to this host.
  window_ = PluginWindows::instance().add(this);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &PluginQueryHost::onTimer);
}

// Once the id is removed, later posts to it are dropped by PluginWindows.
PluginQueryHost::~PluginQueryHost() { PluginWindows::instance().remove(window_); }

void PluginQueryHost::bind(int court, int waitSeconds)
{
  lib_ = libraries_.library(court);
  court_ = court;
  waitSeconds_ = waitSeconds;
  // Clearing started_ makes the first query after a bind run without the court's pause.
  started_ = false;
  // For a court that is not loaded lib_ stays null, and the next query finishes at once with
  // status 5.
  if (lib_ && lib_->plxAcessoImagem) {
    const QByteArray version = libraries_.environment().programVersion.toUtf8();
    lib_->plxAcessoImagem(window_, version.constData(), size_t(version.size()));
  }
}

void PluginQueryHost::start(int folder, const QString& key)
{
  folder_ = folder;
  key_ = key.left(kMaxKey);
  // Consecutive queries of one host are spaced by the court's wait.
  if (waitSeconds_ > 0 && started_ && state_ == State::Finished && !timer_.isActive()) {
    state_ = State::Waiting;
    timer_.start(waitSeconds_ * 1000);
    return;
  }
  query();
}

void PluginQueryHost::query()
{
  if (!lib_) {
    finish(PluginAnswer{5, QStringLiteral("Erro endereçando rotinas de consulta"), {}, {}, {}});
    return;
  }
  state_ = State::Querying;
  started_ = true;
  aborting_ = false;
  // A missing timeoutSeconds means 90 seconds, and a value below 1 is raised to 1 second.
  const int seconds = libraries_.environment().timeoutSeconds ? libraries_.environment().timeoutSeconds() : 90;
  timer_.start(std::max(1, seconds) * 1000);
  const QByteArray key = key_.toUtf8();
  // The key's bytes outlive the call, and the window id lets the plug-in route its result back
  // here.
  lib_->consultaProc2(key.constData(), size_t(key.size()), window_);
}

void PluginQueryHost::abort()
{
  // While querying, nothing finishes here; the timer keeps running, so a plug-in that ignores the
  // abort is still timed out.
  if (state_ == State::Querying) {
    if (lib_)
      lib_->abortaConsulta(window_);  // its result message finishes the query
    return;
  }
  // While waiting, the pause is cancelled and the query ends with status 3; when finished, only
  // the timer stops and no answer is sent.
  timer_.stop();
  if (state_ == State::Waiting)
    finish(PluginAnswer{3, tr(kCancelled), {}, {}, {}});
}

void PluginQueryHost::onTimer()
{
  if (state_ == State::Waiting) {
    query();
    return;
  }
  if (state_ != State::Querying)
    return;
  // The first expiry starts the grace of abortGraceMsecs instead of ending the query.
  if (!aborting_) {
    // Silent for the time-out: asked to stop; its answer may still come.
    aborting_ = true;
    if (lib_)
      lib_->abortaConsulta(window_);
    timer_.start(libraries_.environment().abortGraceMsecs);
    return;
  }
  // Silent after the abort too: the plug-in is given up. Its library stays
  // loaded, and a late answer goes to a window that is gone.
  libraries_.markHung(court_);
  if (libraries_.environment().log)
    libraries_.environment().log(QStringLiteral("[T%1] Biblioteca de consulta não respondeu: ").arg(court_) + key_);
  // The old id is dropped so a late post to it is discarded and its block released, while this
  // host keeps working under a new id.
  PluginWindows::instance().remove(window_);
  window_ = PluginWindows::instance().add(this);
  finish(PluginAnswer{2, tr(kTimedOut), {}, {}, {}});
}

void PluginQueryHost::pluginMessage(uint32_t message, uint64_t wparam, PleitorAnswer* block)
{
  if (message == PLEITOR_MSG_PROGRESS) {
    // start() without an argument restarts the last interval, so each progress report gives the
    // plug-in another full time-out; during the abort grace it does not.
    if (state_ == State::Querying && !aborting_)
      timer_.start();  // a plug-in that reports progress is not timed out
    if (onProgress_)
      onProgress_(int(std::min<uint64_t>(wparam, 100)));
    return;
  }
  if (message != PLEITOR_MSG_RESULT)
    return;
  // The block is read (or not) and always released.
  PluginAnswer answer;
  // Each list starts as a single line "checagem= <key>", so a result without usable lists passes
  // the check with the host's own key and comes out empty.
  const QString check = QStringLiteral("checagem= ") + key_;
  answer.main = answer.history = answer.others = QStringList{check};
  const bool ours = state_ == State::Querying;
  if (block) {
    // Lists are read only while querying and only from a block that declares at least this
    // struct's size.
    if (ours && block->size >= sizeof(PleitorAnswer)) {
      answer.main = lines(block->main_list, block->main_length);
      answer.history = lines(block->history_list, block->history_length);
      answer.others = lines(block->others_list, block->others_length);
    }
    if (block->release)
      block->release(block);
  }
  if (!ours)
    return;  // a second answer, or one after the slot ended: never counted twice
  timer_.stop();
  // The status is capped at 1000 before narrowing to int.
  answer.status = int(wparam > 1000 ? 1000 : wparam);
  answer.message = valueOf(answer.main, QStringLiteral("MsgStatus")).value_or(QString());
  if (answer.message.isEmpty())
    answer.message = tr(kUndefined);
  // After an abort every non-success becomes status 2 with the time-out message; a success that
  // arrives during the grace is kept.
  if (aborting_ && answer.status != 1)
    answer = PluginAnswer{2, tr(kTimedOut), {}, {}, {}};
  // A success needs all three "checagem" values present and equal, and they are then removed; if
  // main says X and history says Y, the answer becomes status 2, "Dados inconsistentes".
  if (answer.status == 1) {
    const auto a = valueOf(answer.main, QStringLiteral("checagem"));
    const auto b = valueOf(answer.history, QStringLiteral("checagem"));
    const auto c = valueOf(answer.others, QStringLiteral("checagem"));
    if (a && b && c && *a == *b && *b == *c) {
      for (QStringList* list : {&answer.main, &answer.history, &answer.others})
        dropNamed(*list, QStringLiteral("checagem"));
    } else {
      answer = PluginAnswer{2, tr(kInconsistent), {}, {}, {}};
    }
  } else if (answer.status > 5) {
    answer.message = tr(kUnexpected).arg(answer.status);
  }
  finish(std::move(answer));
}

void PluginQueryHost::imageRequest(int id, const QString& image, const QString& html, int)
{
  // The captcha joins the shared queue under this host's slot and court; the last argument is
  // unused.
  libraries_.queueImage(slot_, court_, id, image, html);
}

void PluginQueryHost::finish(PluginAnswer answer)
{
  timer_.stop();
  state_ = State::Finished;
  aborting_ = false;
  if (onResult_)
    onResult_(answer);
}

}  // namespace update
