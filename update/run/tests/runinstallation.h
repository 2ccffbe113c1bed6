// An installation for the update-run tests: program directory
// "inst/Pleitor/" (data "inst/Pleitor/dados/"), the robot folder
// "inst/RobotPlx/" with a start script that runs our robot, a folder of
// recorded court answers, and the settings the header needs.
#pragma once

#include "testcourts.h"

#include "update/run/tests/pendingresultsink.h"
#include "update/run/updatemanager.h"

#include "core/config.h"
#include "core/scriptedprompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace update::test {

// The start script written by writeRobotScript execs this program, so every test robot is this
// build's robotplx.
inline const QString kRobotProgram = QStringLiteral(PLEITOR_BINARY_DIR "/tools/robotplx/robotplx");
// The password set on the account in ManagerBench; the integration tests look for this exact text
// to check that it never shows up in the trace or the log.
inline const QString kPassword = QStringLiteral("s3nha-Secreta!");

// Lets events through until `done` holds or `msecs` pass; true when it held.
inline bool waitFor(const std::function<bool()>& done, int msecs = 20000)
{
  // Each pass counts 5 ms but can take up to about 10 ms (processEvents for up to 5 ms, then a 5
  // ms sleep). So the default 20000 gives 4000 passes, which can run to roughly 40 s of real time.
  for (int waited = 0; waited < msecs; waited += 5) {
    if (done())
      return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(5);
  }
  // One last check after the loop, so a condition that became true during the final sleep still
  // counts as met.
  return done();
}

inline void writeFile(const QString& path, const QByteArray& data)
{
  // Parent folders are made first because opening the file fails in a missing folder; if the open
  // still fails, nothing is written and no error is reported.
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    f.write(data);
}

inline QStringList readLines(const QString& path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  // SkipEmptyParts drops blank lines and the empty piece after a final newline; a missing or
  // unreadable file gives an empty list.
  return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class RunInstallation {
public:
  explicit RunInstallation(const QString& root) : root_(root)
  {
    // programDir and parentDir end in a slash so names can be appended straight on (parentDir +
    // "RobotPlx/…"); answers and transcript do not, and their callers add the slash.
    programDir = root_ + QStringLiteral("/inst/Pleitor/");
    parentDir = root_ + QStringLiteral("/inst/");
    answers = root_ + QStringLiteral("/respostas");
    transcript = root_ + QStringLiteral("/transcricao.txt");
    // Only the program folder is made here; the answers folder and the robot folder come into
    // being on the first writeFile into them.
    QDir().mkpath(programDir);
  }

  core::TConfig::Environment environment(const QString& home = QStringLiteral("home")) const
  {
    core::TConfig::Environment env;
    env.programDir = programDir;
    // Each home name gives its own data root and settings file under the root; the program folder
    // and the parked backup folder are shared by every environment built from one installation.
    env.dataRoot = root_ + u'/' + home;
    env.programDirSettingsFile = root_ + u'/' + home + QStringLiteral("/registry.ini");
    env.parkedBackupDir = root_ + QStringLiteral("/backup.plx");
    env.reportError = [](const QString&) {};
    return env;
  }

  // The robot's start script: our robot with the answers folder, the
  // transcript and the options given (plus $ROBOTPLX_OPTIONS when set).
  void writeRobotScript(const QString& options = {}, const QString& before = {}) const
  {
    // `before` runs ahead of the robot, e.g. traps or child processes. exec then replaces the
    // shell with the robot, and "$1" passes the script's first argument through. The options and
    // $ROBOTPLX_OPTIONS are unquoted, so they split on spaces into separate arguments.
    writeFile(parentDir + QStringLiteral("RobotPlx/robotPleitor.sh"),
              ("#!/bin/sh\n" + before + "\nexec '" + kRobotProgram + "' \"$1\" --answers '" + answers +
               "' --transcript '" + transcript + "' " + options + " $ROBOTPLX_OPTIONS\n")
                  .toUtf8());
  }

  // One recorded answer: <answers>/<court>/<key>.json.
  void writeAnswer(int court, const QString& key, const QJsonObject& resposta) const
  {
    // For example, court 26 and key "CNJ.1" give <answers>/26/CNJ.1.json.
    writeFile(answers + QStringLiteral("/%1/").arg(court) + key + QStringLiteral(".json"),
              QJsonDocument(resposta).toJson());
  }

  static QJsonObject completeAnswer(const QString& text)
  {
    // A COMPLETA answer whose lawsuit has one andamento carrying `text`.
    return QJsonObject{{QStringLiteral("tipoResposta"), QStringLiteral("COMPLETA")},
                       {QStringLiteral("data"), QStringLiteral("2024-05-02T10:11:12")},
                       {QStringLiteral("processo"),
                        QJsonObject{{QStringLiteral("andamentos"),
                                     QJsonArray{QJsonObject{{QStringLiteral("data"), QStringLiteral("2024-05-01T09:00")},
                                                            {QStringLiteral("texto"), text}}}}}}};
  }

  // Lines the robot received ("< ") and sent ("> ").
  QStringList received() const { return linesWith(QStringLiteral("< ")); }
  QStringList sent() const { return linesWith(QStringLiteral("> ")); }

  QString programDir;
  QString parentDir;
  QString answers;
  QString transcript;

private:
  QStringList linesWith(const QString& prefix) const
  {
    // Each matching line has its prefix cut off, so "< EOF" becomes "EOF".
    QStringList out;
    for (const QString& line : readLines(transcript))
      if (line.startsWith(prefix))
        out << line.mid(prefix.size());
    return out;
  }

  QString root_;
};

// A manager on an installation, with its program log captured.
struct ManagerBench {
  // config is declared first and manager last, so config is built before the manager that points
  // to it. Members are destroyed in reverse order, so the manager goes before the config, prompt,
  // courts and log its callbacks use.
  explicit ManagerBench(const RunInstallation& inst, const QString& home = QStringLiteral("home"))
      : config(inst.environment(home))
  {
    config.setAccountUser(QStringLiteral("escritorio"));
    config.setAccountPassword(kPassword);
    config.setAutoCaptcha(1);
    // Robot courts are given as text; the two names are the ones the display's court rows show.
    courts.robot = {QStringLiteral("26"), QStringLiteral("7")};
    courts.names[26] = QStringLiteral("Tribunal de Justiça de São Paulo");
    courts.names[7] = QStringLiteral("Tribunal Regional Federal da 1ª Região");
    UpdateManager::Environment env;
    env.config = &config;
    env.prompt = &prompt;
    env.courts = &courts;
    env.log = [this](const QString& line) { log << line; };
    env.machineName = QStringLiteral("estacao-1");
    // Each run's result sink writes into the same captured log as the manager.
    env.resultSink = [this](QueryQueue& queue, OccurrenceList&) {
      return std::make_unique<PendingResultSink>(queue, [this](const QString& line) { log << line; });
    };
    env.quitGraceMsecs = 1500;
    env.terminateGraceMsecs = 500;
    env.restartWaitMsecs = 1500;
    manager = std::make_unique<UpdateManager>(env);
    // The connection has no context object, so `ready` follows every robotReady signal until the
    // manager is destroyed.
    QObject::connect(manager.get(), &UpdateManager::robotReady, [this](bool ready) { this->ready = ready; });
  }

  bool startRobot()
  {
    // ready is reset first so that a true left over from an earlier start cannot end the wait at
    // once.
    ready = false;
    manager->iniciaRobot();
    return waitFor([this] { return ready; });
  }
  bool logHas(const QString& part) const
  {
    for (const QString& l : log)
      if (l.contains(part))
        return true;
    return false;
  }
  // A run counts as over only when the result is shown and the manager no longer reports running.
  bool runOver() const { return manager->display().resultVisible && !manager->running(); }

  core::TConfig config;
  core::ScriptedPrompt prompt;
  TestCourts courts;
  QStringList log;
  bool ready = false;
  std::unique_ptr<UpdateManager> manager;
};

}  // namespace update::test
