// The court query plug-ins of an update run: "trib<N>.so" loaded from the
// program folder (dlopen), their entry points bound by name, the host's
// callback table, the login record and the HTTP library's handle given to
// them; the query hosts made over them; and the captchas they ask the user
// to read, one at a time.
//
// A library is loaded on the first lawsuit of its court in a run and
// unloaded at the run's end, unless one of its queries never answered: a
// plug-in that may still be running code is never unloaded. Captchas still
// waiting are answered "given up" before any library goes.
#pragma once

#include "update/plugin/pleitorplugin.h"
#include "update/run/pluginhost.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace update {

struct PluginLibrary {
  int court = 0;
  void* handle = nullptr;
  void (*consultaProc2)(const char*, size_t, uint64_t) = nullptr;
  void (*abortaConsulta)(uint64_t) = nullptr;
  void (*plxAcessoImagem)(uint64_t, const char*, size_t) = nullptr;
  void (*retornoDll)(int32_t, const char*, int32_t) = nullptr;
};

class PluginQueryHost;

class DlPluginLibraries : public PluginLibraries {
  Q_DECLARE_TR_FUNCTIONS(DlPluginLibraries)

public:
  // A captcha shown to the user: the typed code, or nullopt when the user
  // gave up ("Desistir", or the countdown ran out).
  using ShowImage = std::function<std::optional<QString>(int slot, const QString& image, const QString& html)>;

  struct Environment {
    QString programDir;
    void* kanbrel2 = nullptr;  // given to the plug-ins (setHandleKB)
    QString programVersion;    // the program's full version (PlxAcessoImagem)
    std::function<int()> timeoutSeconds = [] { return 90; };
    int abortGraceMsecs = 10000;  // after AbortaConsulta, before the host gives up on the plug-in
    std::function<void(const QString&)> log;
    ShowImage showImage;                 // none: every captcha is given up
    std::function<bool()> skipCaptchas;  // the run's "skip captcha prompts" flag
    std::function<void()> setSkipCaptchas;
  };

  explicit DlPluginLibraries(Environment env) : env_(std::move(env)) {}
  ~DlPluginLibraries() override;

  bool load(int court) override;
  bool unload(int court) override;
  std::unique_ptr<PluginHost> createHost(PluginHost::ResultHandler onResult,
                                         PluginHost::ProgressHandler onProgress) override;

  const PluginLibrary* library(int court) const;
  const Environment& environment() const { return env_; }
  // A query of the court never answered: its library stays loaded.
  void markHung(int court) { hung_.insert(court); }
  bool isHung(int court) const { return hung_.contains(court); }

  // A captcha from a host's plug-in; shown (or given up) in turn.
  void queueImage(int slot, int court, int id, const QString& image, const QString& html);

private:
  struct ImageRequest {
    int slot = 0;
    int court = 0;
    int id = 0;
    QString image;
    QString html;
  };
  void showNextImage();
  void answerImage(const ImageRequest& request, const QString& code, int result);
  void giveUpImages();

  Environment env_;
  QHash<int, PluginLibrary> loaded_;
  QSet<int> hung_;
  QList<ImageRequest> images_;
  bool showing_ = false;
  QObject context_;  // the queued showings go with this object
};

}  // namespace update
