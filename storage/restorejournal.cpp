#include "storage/restorejournal.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace storage {

namespace {

QString stateText(RestoreJournal::State s)
{
  switch (s) {
  case RestoreJournal::State::Extracting:
    return QStringLiteral("extracting");
  case RestoreJournal::State::SettingAside:
    return QStringLiteral("setting-aside");
  case RestoreJournal::State::Placing:
    return QStringLiteral("placing");
  case RestoreJournal::State::Swapped:
    return QStringLiteral("swapped");
  case RestoreJournal::State::Undoing:
    return QStringLiteral("undoing");
  }
  return {};
}

// The files of `dir` whose name equals `name` ignoring case.
QStringList matching(const QDir& dir, const QString& name)
{
  QStringList out;
  for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (f.compare(name, Qt::CaseInsensitive) == 0)
      out << f;
  return out;
}

// A plain name inside the data folder: the record is read back from disk
// and must not lead anywhere else.
bool plainName(const QString& name)
{
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..";
}

}  // namespace

bool RestoreJournal::write(const QString& dataDir, const Record& record, QString* error)
{
  QString text = QStringLiteral("owner=") + QString::number(QCoreApplication::applicationPid()) + u'\n' +
                 QStringLiteral("state=") + stateText(record.state) + u'\n' + QStringLiteral("keep=") +
                 record.keepDir + u'\n' + QStringLiteral("staging=") + record.stagingDir + u'\n';
  for (const QString& name : record.managed)
    text += QStringLiteral("managed=") + name + u'\n';
  for (const QString& name : record.kept)
    text += QStringLiteral("kept=") + name + u'\n';
  const QString path = QDir(dataDir).filePath(QLatin1String(kFileName));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    if (error)
      *error = path + QStringLiteral(": ") + file.errorString();
    return false;
  }
  // On disk before any file moves (power loss).
  platform::syncPath(path);
  platform::syncPath(dataDir);
  return true;
}

std::optional<RestoreJournal::Record> RestoreJournal::read(const QString& dataDir)
{
  QFile file(QDir(dataDir).filePath(QLatin1String(kFileName)));
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  Record r;
  bool stated = false;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
      continue;
    const QString key = line.left(eq), value = line.mid(eq + 1);
    if (key == u"owner") {
      r.owner = value.toLongLong();
    } else if (key == u"state") {
      stated = true;
      r.state = value == u"swapped"   ? State::Swapped
                : value == u"undoing" ? State::Undoing
                : value == u"placing" ? State::Placing
                : value == u"extracting" ? State::Extracting
                                      : State::SettingAside;
    } else if (key == u"keep" && plainName(value)) {
      r.keepDir = value;
    } else if (key == u"staging" && plainName(value)) {
      r.stagingDir = value;
    } else if (key == u"managed" && plainName(value)) {
      r.managed << value;
    } else if (key == u"kept" && plainName(value)) {
      r.kept << value;
    }
  }
  // A record cut short by a crash while it was first written: nothing had
  // moved yet.
  if (!stated || (r.keepDir.isEmpty() && r.state != State::Extracting))
    return std::nullopt;
  return r;
}

void RestoreJournal::remove(const QString& dataDir)
{
  QFile::remove(QDir(dataDir).filePath(QLatin1String(kFileName)));
  platform::syncPath(dataDir);
}

QString RestoreJournal::recover(const QString& dataDir)
{
  const QDir data(dataDir);
  QString line;
  if (QFile::exists(data.filePath(QLatin1String(kFileName)))) {
    const std::optional<Record> r = read(dataDir);
    // The swap of a program that still runs (this one among them) is its own.
    if (r && (r->owner == QCoreApplication::applicationPid() || platform::processRunning(r->owner)))
      return {};
    if (!r)
      line = QStringLiteral("[Restauração] Registro de restauração incompleto removido (nenhum arquivo foi trocado)");
    else
      line = undoOrFinish(dataDir, *r);
    if (line.isEmpty())
      return QStringLiteral("[Restauração] Restauração interrompida: não foi possível devolver os arquivos de ") +
             data.filePath(r->keepDir);
    if (r && !r->stagingDir.isEmpty())
      platform::removeFolder(data.filePath(r->stagingDir));
    remove(dataDir);
  }
  // What a restore leaves without a record: staging folders (copies of the
  // archive's files only) and keep folders nothing was moved into.
  for (const QString& left : data.entryList({QStringLiteral("restauracao-*.tmp")}, QDir::Dirs | QDir::NoDotAndDotDot))
    platform::removeFolder(data.filePath(left));
  for (const QString& left : data.entryList({QStringLiteral("restauracao-*.ant")}, QDir::Dirs | QDir::NoDotAndDotDot))
    if (QDir(data.filePath(left)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      data.rmdir(left);
  return line;
}

QString RestoreJournal::undoOrFinish(const QString& dataDir, const Record& r)
{
  const QDir data(dataDir);
  if (r.state == State::Extracting)
    return QStringLiteral("[Restauração] Restauração interrompida na extração: os dados não foram alterados");
  const QDir kept(data.filePath(r.keepDir));
  QString line;
  if (r.state == State::Swapped) {
    line = QStringLiteral("[Restauração] Restauração interrompida concluída: os dados restaurados ficam");
  } else {
    // Restored files out (only once they may have been placed), then the
    // old files still set aside back in.
    if (r.state != State::SettingAside)
      for (const QString& name : r.managed)
        for (const QString& present : matching(data, name))
          if (!r.kept.contains(present))
            QFile::remove(data.filePath(present));
    bool all = true;
    if (kept.exists())
      for (const QString& name : kept.entryList(QDir::Files | QDir::Hidden | QDir::System))
        all = platform::moveFile(kept.filePath(name), data.filePath(name)) && all;
    if (!all)
      return {};
    platform::syncPath(dataDir);
    line = QStringLiteral("[Restauração] Restauração interrompida desfeita: os dados anteriores voltaram");
  }
  platform::removeFolder(kept.path());
  return line;
}

bool RestoreJournal::restoreFoldersPresent(const QString& dataDir)
{
  return !QDir(dataDir).entryList({QStringLiteral("restauracao-*")}, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

}  // namespace storage
