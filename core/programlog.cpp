// The daily program log.
#include "core/programlog.h"

#include "core/error.h"
#include "core/installpaths.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>

namespace core {

namespace {

//: The day's log file could not be opened; the reason follows as detail.
const char* const kCannotCreate = QT_TRANSLATE_NOOP("ProgramLog", "Não foi possível criar o arquivo de log %1");

// One line of text, tabs kept, every other control character a blank.
QString singleLine(const QString& message)
{
  QString text = message;
  for (QChar& c : text) {
    if (c.unicode() < 0x20 && c != u'\t')
      c = u' ';
    else if (c.unicode() == 0x7F || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = u' ';
  }
  return text;
}

// Expands "{@N}": blanks up to column N of the message, at least one.
QString expandColumns(const QString& message)
{
  static const QRegularExpression tab(QStringLiteral(R"(\{@(\d{1,3})\})"));
  if (!message.contains(QStringLiteral("{@")))
    return message;
  QString out;
  qsizetype from = 0;
  auto it = tab.globalMatch(message);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += message.mid(from, m.capturedStart() - from);
    const int column = m.captured(1).toInt();
    out += QString(std::max<qsizetype>(1, column - out.size()), u' ');
    from = m.capturedEnd();
  }
  out += message.mid(from);
  return out;
}

}  // namespace

ProgramLog::ProgramLog(QString folder, QString baseName, QString userName, QString machineName,
                       Clock clock)
    : folder_(withTrailingSeparator(folder)),
      baseName_(std::move(baseName)),
      userName_(std::move(userName)),
      machineName_(std::move(machineName)),
      clock_(std::move(clock))
{
}

ProgramLog::~ProgramLog() = default;

QString ProgramLog::folderUnder(const QString& parentDir, const QString& baseName)
{
  return withTrailingSeparator(parentDir) + QStringLiteral("logs/") + baseName + u'/';
}

void ProgramLog::open()
{
  QMutexLocker lock(&mutex_);
  openFor(clock_().date());
}

bool ProgramLog::isOpen() const
{
  QMutexLocker lock(&mutex_);
  return file_.isOpen();
}

void ProgramLog::setUserName(const QString& userName)
{
  QMutexLocker lock(&mutex_);
  userName_ = userName;
}

QString ProgramLog::filePath() const
{
  QMutexLocker lock(&mutex_);
  return file_.fileName();
}

QString ProgramLog::lastError() const
{
  QMutexLocker lock(&mutex_);
  return lastError_;
}

void ProgramLog::openFor(const QDate& day)
{
  file_.close();
  const QString path = folder_ + baseName_ + u'_' + day.toString(QStringLiteral("yyyy-MM-dd")) +
                       QStringLiteral(".log");
  const QString failed = QCoreApplication::translate("ProgramLog", kCannotCreate).arg(path);
  if (!platform::createPath(folder_))
    throw Error(failed, QStringLiteral("cannot create folder %1").arg(folder_));
  file_.setFileName(path);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
    throw Error(failed, file_.errorString());
  day_ = day;
  prune();
}

void ProgramLog::prune()
{
  QDir dir(folder_);
  QStringList files = dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
  const QString current = QFileInfo(file_.fileName()).fileName();
  files.removeAll(current);
  // Today's file counts among the 15.
  const qsizetype excess = files.size() + 1 - kMaxFiles;
  for (qsizetype i = 0; i < excess; ++i)
    dir.remove(files.at(i));
}

void ProgramLog::write(const QString& message)
{
  QMutexLocker lock(&mutex_);
  const QDateTime now = clock_();
  try {
    if (!file_.isOpen() || now.date() != day_)
      openFor(now.date());
  } catch (const Error& e) {
    lastError_ = e.detail();
    return;
  }
  const QByteArray line =
      formatLine(now, userName_, machineName_, expandColumns(singleLine(message))).toUtf8() + '\n';
  if (file_.write(line) != line.size() || !file_.flush())
    lastError_ = file_.errorString();
}

QString ProgramLog::formatLine(const QDateTime& when, const QString& user, const QString& machine,
                               const QString& message)
{
  return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u' ' + user + u':' + machine +
         QStringLiteral(" - ") + message;
}

}  // namespace core
