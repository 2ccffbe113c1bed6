// A program installation in a temporary folder for the tests of every
// module: program directory "inst/Pleitor/" (data directory
// "inst/Pleitor/dados/"), the user's folders under "home/" (or the folder
// given), a scripted prompt, the data module made on demand, and the
// program log read back. Fixture data directories are copied in first (the
// shared fixtures are read-only).
#pragma once

#include "storage/structurefile.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/programlog.h"
#include "core/scriptedprompt.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace storage::test {

inline QString sharedFixture(const QString& relative)
{
  return QStringLiteral(PLEITOR_SHARED_DIR "/fixtures/") + relative;
}

inline bool copyFolder(const QString& from, const QString& to)
{
  QDir().mkpath(to);
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files)) {
    const QString target = to + u'/' + fi.fileName();
    QFile::remove(target);
    if (!QFile::copy(fi.absoluteFilePath(), target))
      return false;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  return true;
}

class Installation {
public:
  // `dataRoot`: the user's data folder, relative to the temporary folder.
  explicit Installation(QString dataRoot = QStringLiteral("home")) : dataRoot_(std::move(dataRoot))
  {
    EXPECT_TRUE(root.isValid());
    programDir = root.filePath(QStringLiteral("inst/Pleitor")) + u'/';
    QDir().mkpath(programDir);
  }

  core::TConfig::Environment environment() const
  {
    core::TConfig::Environment env;
    env.programDir = programDir;
    env.dataRoot = root.filePath(dataRoot_);
    env.programDirSettingsFile = root.filePath(QStringLiteral("registry.ini"));
    env.parkedBackupDir = root.filePath(QStringLiteral("backup.plx"));
    env.reportError = [](const QString&) {};
    return env;
  }

  QString dataDir() const { return programDir + QStringLiteral("dados/"); }
  QString dataFile(const QString& name) const { return dataDir() + name; }
  QString logFolder() const { return root.filePath(QStringLiteral("inst/logs/pleitor")) + u'/'; }

  // Copies a fixture data directory ("installation-v1/dados") in.
  void copyData(const QString& fixture) { ASSERT_TRUE(copyFolder(sharedFixture(fixture), dataDir())); }
  // The structure file of this program, so the open leaves the tables as
  // they are.
  void writeStructureFile() { StructureFile::write(programDir + QStringLiteral("Stru.db")); }

  core::TConfig& config()
  {
    if (!config_)
      config_ = std::make_unique<core::TConfig>(environment());
    return *config_;
  }

  TmodDados& dados(SessionServices services = {})
  {
    if (!dados_)
      dados_ = std::make_unique<TmodDados>(config(), prompt, std::move(services));
    return *dados_;
  }
  void endDados() { dados_.reset(); }

  // Opens a session on an empty data directory (answering Yes), then opens
  // it again so the structure check completes the tables created short.
  void createFullDatabase()
  {
    prompt.answer(core::Prompt::Answer::Yes);
    ASSERT_EQ(dados().openSession(), TmodDados::OpenOutcome::Opened);
    dados().closeAll();
    config().decrementRunCounter();
    ASSERT_EQ(dados().openSession(), TmodDados::OpenOutcome::Opened);
  }

  // Every line of every program log file, in order.
  QStringList logLines() const
  {
    QStringList lines;
    QDir dir(logFolder());
    for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
      QFile f(dir.filePath(name));
      if (f.open(QIODevice::ReadOnly))
        lines += QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    return lines;
  }
  bool logHas(const QString& part) const
  {
    for (const QString& l : logLines())
      if (l.contains(part))
        return true;
    return false;
  }
  // The message part of every log line (after "user:machine - ").
  QStringList logMessages() const
  {
    QStringList lines = logLines();
    for (QString& l : lines) {
      const qsizetype dash = l.indexOf(QLatin1String(" - "));
      if (dash >= 0)
        l = l.mid(dash + 3);
    }
    return lines;
  }

  QTemporaryDir root;
  QString programDir;
  core::ScriptedPrompt prompt;

private:
  QString dataRoot_;
  std::unique_ptr<core::TConfig> config_;
  std::unique_ptr<TmodDados> dados_;
};

}  // namespace storage::test
