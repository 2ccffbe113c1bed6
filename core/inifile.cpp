// The INI document: parsing into lines, the section index, edits that touch
// only their own line, and the atomic write.
#include "core/inifile.h"

#include "core/cp1252.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace core {

namespace {

//: A settings file could not be written; the reason follows as detail.
const char* const kWriteFailed = QT_TRANSLATE_NOOP("IniFile", "Não foi possível gravar o arquivo %1");
const char* const kNotRead = QT_TRANSLATE_NOOP("IniFile", "O arquivo %1 não pôde ser lido e não será regravado: %2");
const char* const kBadName = QT_TRANSLATE_NOOP("IniFile", "Nome inválido no arquivo de configuração: \"%1\"");

// Two writes this close together may leave the same time stamps behind.
constexpr qint64 kRacyWindowMs = 2000;

QString fold(const QString& name)
{
  return name.trimmed().toCaseFolded();
}

// What a read returns for a value text: trimmed, and without one matching
// pair of enclosing quotes.
QString valueAsRead(const QString& text)
{
  QString v = text.trimmed();
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    v = v.mid(1, v.size() - 2);
  return v;
}

QString withoutLineBreaks(const QString& value)
{
  QString v = value;
  v.replace(u'\r', u' ');
  v.replace(u'\n', u' ');
  return v;
}

void checkName(const QString& name, bool isKey)
{
  const QString t = name.trimmed();
  const bool bad = t.isEmpty() || t.contains(u'\r') || t.contains(u'\n') ||
                   t.startsWith(u'[') || t.startsWith(u';') ||
                   (isKey ? t.contains(u'=') : t.contains(u']'));
  if (bad)
    throw Error(IniFile::tr(kBadName).arg(name));
}

QByteArray terminatorOf(const QByteArray& raw)
{
  if (raw.endsWith("\r\n"))
    return QByteArrayLiteral("\r\n");
  if (raw.endsWith('\n'))
    return QByteArrayLiteral("\n");
  return {};
}

}  // namespace

IniFile::IniFile(QString path, Access access)
    : path_(std::move(path)), access_(access)
{
  reload();
}

IniFile::Stamp IniFile::currentStamp() const
{
  const QFileInfo info(path_);
  Stamp s;
  s.exists = info.exists();
  if (s.exists) {
    s.size = info.size();
    s.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    s.changedMs = info.metadataChangeTime().toMSecsSinceEpoch();
  }
  return s;
}

void IniFile::reload()
{
  lines_.clear();
  diskBytes_.clear();
  modified_ = false;
  loadFailed_ = false;
  loadError_.clear();
  indexValid_ = false;
  stamp_ = currentStamp();  // before reading: a change during the read shows next time
  if (!stamp_.exists)
    return;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) {
    loadFailed_ = true;
    loadError_ = file.errorString();
    return;
  }
  diskBytes_ = file.readAll();
  parse(diskBytes_);
  if (access_ == Access::OwnerOnly &&
      (file.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)))
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

bool IniFile::reloadIfChanged()
{
  if (modified_)
    return false;
  const Stamp now = currentStamp();
  if (now == stamp_) {
    const qint64 age = QDateTime::currentMSecsSinceEpoch() - now.modifiedMs;
    if (!now.exists || age > kRacyWindowMs)
      return false;
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == diskBytes_)
      return false;
  }
  reload();
  return true;
}

void IniFile::parse(const QByteArray& bytes)
{
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype nl = bytes.indexOf('\n', start);
    const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
    Line line;
    line.raw = bytes.mid(start, end - start);
    QByteArrayView content(line.raw);
    if (content.endsWith('\n'))
      content.chop(1);
    if (content.endsWith('\r'))
      content.chop(1);
    const QString text = fromCp1252(content).trimmed();
    if (text.startsWith(u'[')) {
      const qsizetype close = text.indexOf(u']');
      line.kind = Line::Kind::Section;
      line.name = (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
    } else if (!text.startsWith(u';')) {
      const qsizetype eq = text.indexOf(u'=');
      if (eq > 0) {
        line.name = text.left(eq).trimmed();
        line.value = valueAsRead(text.mid(eq + 1));
        if (!line.name.isEmpty())
          line.kind = Line::Kind::Entry;
      }
    }
    lines_.push_back(std::move(line));
    start = end;
  }
}

void IniFile::buildIndex() const
{
  if (indexValid_)
    return;
  index_.clear();
  order_.clear();
  QString current;          // folded name of the section being walked
  bool currentIsFirst = false;
  const int count = static_cast<int>(lines_.size());
  for (int i = 0; i < count; ++i) {
    const Line& line = lines_[i];
    if (line.kind == Line::Kind::Section) {
      if (currentIsFirst)
        index_[current].end = i;
      current = fold(line.name);
      auto it = index_.find(current);
      currentIsFirst = it == index_.end();
      if (currentIsFirst) {
        SectionIndex s;
        s.name = line.name;
        s.headers.push_back(i);
        s.end = count;
        index_.insert(current, s);
        order_.append(current);
      } else {
        it->headers.push_back(i);
      }
    } else if (line.kind == Line::Kind::Entry && currentIsFirst) {
      SectionIndex& s = index_[current];
      s.lastEntry = i;
      const QString key = fold(line.name);
      if (!s.entries.contains(key))
        s.entries.insert(key, i);
    }
  }
  if (currentIsFirst)
    index_[current].end = count;
  indexValid_ = true;
}

const IniFile::SectionIndex* IniFile::findSection(const QString& section) const
{
  buildIndex();
  auto it = index_.constFind(fold(section));
  return it == index_.cend() ? nullptr : &it.value();
}

const IniFile::Line* IniFile::findEntry(const QString& section, const QString& key) const
{
  const SectionIndex* s = findSection(section);
  if (!s)
    return nullptr;
  auto it = s->entries.constFind(fold(key));
  return it == s->entries.cend() ? nullptr : &lines_[it.value()];
}

bool IniFile::sectionExists(const QString& section) const
{
  return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
  return findEntry(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
  buildIndex();
  QStringList names;
  for (const QString& folded : order_)
    names.append(index_.value(folded).name);
  return names;
}

QStringList IniFile::keys(const QString& section) const
{
  QStringList names;
  for (const auto& [key, value] : sectionValues(section))
    names.append(key);
  return names;
}

QList<QPair<QString, QString>> IniFile::sectionValues(const QString& section) const
{
  QList<QPair<QString, QString>> values;
  const SectionIndex* s = findSection(section);
  if (!s)
    return values;
  for (int i = s->headers.front() + 1; i < s->end; ++i) {
    const Line& line = lines_[i];
    if (line.kind == Line::Kind::Entry && s->entries.value(fold(line.name)) == i)
      values.append({line.name, line.value});
  }
  return values;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
  const Line* line = findEntry(section, key);
  return line ? line->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
  bool ok = false;
  const int value = readString(section, key).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

qint64 IniFile::readInt64(const QString& section, const QString& key, qint64 defaultValue) const
{
  bool ok = false;
  const qint64 value = readString(section, key).trimmed().toLongLong(&ok);
  return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
  const QString text = readString(section, key).trimmed();
  bool ok = false;
  const int number = text.toInt(&ok);
  if (ok)
    return number != 0;
  if (text.compare(u"true", Qt::CaseInsensitive) == 0)
    return true;
  if (text.compare(u"false", Qt::CaseInsensitive) == 0)
    return false;
  return defaultValue;
}

QDateTime IniFile::readDateTime(const QString& section, const QString& key,
                                const QDateTime& defaultValue) const
{
  const QDateTime value = parseDateTime(readString(section, key));
  return value.isValid() ? value : defaultValue;
}

void IniFile::insertLine(int at, Line line)
{
  if (at > 0 && !lines_[at - 1].raw.endsWith('\n'))
    lines_[at - 1].raw.append("\r\n");
  lines_.insert(lines_.begin() + at, std::move(line));
  indexValid_ = false;
  modified_ = true;
}

void IniFile::removeLines(int from, int to)
{
  if (from >= to)
    return;
  lines_.erase(lines_.begin() + from, lines_.begin() + to);
  indexValid_ = false;
  modified_ = true;
}

void IniFile::endLastLine()
{
  if (!lines_.empty() && !lines_.back().raw.endsWith('\n')) {
    lines_.back().raw.append("\r\n");
    modified_ = true;
  }
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
  checkName(section, false);
  checkName(key, true);
  const QString text = withoutLineBreaks(value);
  const SectionIndex* s = findSection(section);
  if (!s) {
    endLastLine();
    Line header;
    header.kind = Line::Kind::Section;
    header.name = section.trimmed();
    header.raw = toCp1252(u'[' + header.name + u']') + "\r\n";
    insertLine(static_cast<int>(lines_.size()), std::move(header));
    s = findSection(section);
  }
  Line entry;
  entry.kind = Line::Kind::Entry;
  entry.name = key.trimmed();
  entry.value = valueAsRead(text);

  auto existing = s->entries.constFind(fold(key));
  if (existing != s->entries.cend()) {
    Line& line = lines_[existing.value()];
    if (line.value == entry.value)
      return;
    // Keep everything up to "=" and the blanks after it; replace the rest.
    qsizetype cut = line.raw.indexOf('=') + 1;
    while (cut < line.raw.size() && (line.raw.at(cut) == ' ' || line.raw.at(cut) == '\t'))
      ++cut;
    line.raw = line.raw.left(cut) + toCp1252(text) + terminatorOf(line.raw);
    line.value = entry.value;
    modified_ = true;
    return;
  }
  entry.raw = toCp1252(entry.name + u'=' + text) + "\r\n";
  const int at = s->lastEntry >= 0 ? s->lastEntry + 1 : s->headers.front() + 1;
  insertLine(at, std::move(entry));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
  writeString(section, key, QString::number(value));
}

void IniFile::writeInt64(const QString& section, const QString& key, qint64 value)
{
  writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDateTime(const QString& section, const QString& key, const QDateTime& value)
{
  writeString(section, key, formatDateTime(value));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
  const SectionIndex* s = findSection(section);
  if (!s)
    return;
  auto it = s->entries.constFind(fold(key));
  if (it == s->entries.cend())
    return;
  const int at = it.value();
  removeLines(at, at + 1);
}

void IniFile::eraseSection(const QString& section)
{
  const SectionIndex* s = findSection(section);
  if (!s)
    return;
  const std::vector<int> headers = s->headers;
  // Last occurrence first, so earlier line numbers stay valid.
  for (auto h = headers.rbegin(); h != headers.rend(); ++h) {
    int last = *h;
    for (int i = *h + 1; i < static_cast<int>(lines_.size()); ++i) {
      if (lines_[i].kind == Line::Kind::Section)
        break;
      if (lines_[i].kind == Line::Kind::Entry)
        last = i;
    }
    removeLines(*h, last + 1);
  }
}

void IniFile::copySection(const QString& from, const QString& to)
{
  if (fold(from) == fold(to))
    return;
  checkName(to, false);
  const bool exists = sectionExists(from);
  const auto values = sectionValues(from);
  eraseSection(to);
  if (!exists)
    return;
  endLastLine();
  Line header;
  header.kind = Line::Kind::Section;
  header.name = to.trimmed();
  header.raw = toCp1252(u'[' + header.name + u']') + "\r\n";
  insertLine(static_cast<int>(lines_.size()), std::move(header));
  for (const auto& [key, value] : values)
    writeString(to, key, value);
}

void IniFile::flush(bool evenIfUnchanged)
{
  if (!modified_ && !evenIfUnchanged)
    return;
  const QString failed = tr(kWriteFailed).arg(path_);
  if (loadFailed_)
    throw Error(failed, tr(kNotRead).arg(path_, loadError_));

  QByteArray bytes;
  for (const Line& line : lines_)
    bytes.append(line.raw);

  if (access_ == Access::OwnerOnly) {
    // Create the file owner-only before anything is written to it; the
    // temporary file of QSaveFile then takes these rights from it.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (!QFileInfo::exists(path_)) {
      QFile create(path_);
      if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly) &&
          !QFileInfo::exists(path_))
        throw Error(failed, create.errorString());
    } else if (!QFile::setPermissions(path_, ownerOnly)) {
      throw Error(failed, QStringLiteral("chmod 0600 failed"));
    }
  }

  QSaveFile file(path_);
  // A shared settings file may sit in a folder the user cannot create files
  // in while the file itself is writable: then it is rewritten in place.
  file.setDirectWriteFallback(access_ == Access::Shared);
  if (!file.open(QIODevice::WriteOnly))
    throw Error(failed, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw Error(failed, reason);
  }
  if (!file.commit())
    throw Error(failed, file.errorString());
  diskBytes_ = bytes;
  modified_ = false;
  stamp_ = currentStamp();
}

QString IniFile::formatDateTime(const QDateTime& value)
{
  if (!value.isValid())
    return {};
  return value.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime IniFile::parseDateTime(const QString& text)
{
  static const QRegularExpression iso(QStringLiteral(
      R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)"));
  static const QRegularExpression brazilian(QStringLiteral(
      R"(^(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
  const QString t = text.trimmed();
  int year = 0, month = 0, day = 0;
  QRegularExpressionMatch m = iso.match(t);
  if (m.hasMatch()) {
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    day = m.captured(3).toInt();
  } else {
    m = brazilian.match(t);
    if (!m.hasMatch())
      return {};
    day = m.captured(1).toInt();
    month = m.captured(2).toInt();
    year = m.captured(3).toInt();
  }
  const QDate date(year, month, day);
  int ms = 0;
  if (m.lastCapturedIndex() >= 7 && !m.captured(7).isEmpty())
    ms = m.captured(7).leftJustified(3, u'0').toInt();
  const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                   m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                   m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), ms);
  if (!date.isValid() || !time.isValid())
    return {};
  return QDateTime(date, time);
}

}  // namespace core
