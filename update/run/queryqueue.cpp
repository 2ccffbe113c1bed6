/*
 * Keeps the queue as text lines and validates, sorts, parses and removes them. lineFor throws
 * core::Error on bad input, and incluiConsulta turns that error into a warning. leConsulta
 * reverses lineFor through core::parseQueueKey, and removeConsulta matches a line by its name
 * followed by "=".
 */
#include "update/run/queryqueue.h"

#include "core/error.h"
#include "core/keys.h"
#include "core/prompt.h"

#include <algorithm>

namespace update {

namespace {

const char* const kAttention = QT_TRANSLATE_NOOP("QueryQueue", "Atenção");
// Twelve zeros sort before any real date, so lawsuits never queried come first within their court.
const QString kNeverQueried = QStringLiteral("000000000000");
constexpr int kDateLength = 12;

bool breaksLine(const QString& text)
{
  // Either character would split the entry across two queue lines.
  return text.contains(u'\r') || text.contains(u'\n');
}

// The court part up to and including the first "." and the date after "=".
QString sortKey(const QString& line)
{
  // Example: "5.   7.ABC=000000000000 m" gives "5.000000000000". As text, "12." sorts before "5.".
  // A line with no "." contributes no court part, and one with no "=" contributes no date.
  const int dot = line.indexOf(u'.');
  const int equals = line.indexOf(u'=');
  return line.left(dot + 1) + (equals < 0 ? QString() : line.mid(equals + 1, kDateLength));
}

}  // namespace

QueryQueue::QueryQueue(core::Prompt& prompt) : prompt_(prompt) {}

QString QueryQueue::lineFor(int folder, int court, const QString& meta, const QDateTime& lastQuery, const QString& key)
{
  if (key.trimmed().isEmpty())
    throw core::Error(tr("Chave vazia"));
  // An "=" in the key would move the name/value split.
  if (key.contains(u'=') || breaksLine(key))
    throw core::Error(tr("Chave com caracteres inválidos"));
  if (breaksLine(meta))
    throw core::Error(tr("Meta com quebra de linha"));
  // Folder 0 is allowed, but the court must be positive.
  if (folder < 0 || court <= 0)
    throw core::Error(tr("Pasta ou órgão inválido"));
  const QString date = lastQuery.isValid() ? lastQuery.toString(QStringLiteral("yyyyMMddHHmm")) : kNeverQueried;
  return core::queueKey(court, folder, key) + u'=' + date + u' ' + meta;
}

bool QueryQueue::incluiConsulta(int folder, int court, const QString& meta, const QDateTime& lastQuery,
                                const QString& key)
{
  try {
    lines_.append(lineFor(folder, court, meta, lastQuery, key));
    return true;
  } catch (const core::Error& e) {
    prompt_.warning(tr(kAttention),
                    tr("O processo %1 não pode ser incluído na consulta. Msg: %2").arg(key, e.message()));
    return false;
  }
}

void QueryQueue::ordenaConsulta()
{
  QList<QPair<QString, QString>> keyed;
  keyed.reserve(lines_.size());
  for (const QString& line : lines_)
    keyed.append({sortKey(line), line});
  // Stability keeps the insertion order among lines with the same court and date.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (qsizetype i = 0; i < keyed.size(); ++i)
    lines_[i] = keyed[i].second;
}

std::optional<TRecConsulta> QueryQueue::leConsulta(int i) const
{
  if (i >= 0 && i < lines_.size()) {
    const QString& line = lines_.at(i);
    const int equals = line.indexOf(u'=');
    // Only the name is parsed; a line without "=" is rejected just below.
    const auto parts = core::parseQueueKey(equals < 0 ? line : line.left(equals));
    if (equals >= 0 && parts && !parts->key.isEmpty()) {
      const QString value = line.mid(equals + 1);
      // The date has no spaces, so the first space ends it; the meta keeps any spaces of its own.
      const int space = value.indexOf(u' ');
      return TRecConsulta{parts->folder, parts->court, parts->key, space < 0 ? QString() : value.mid(space + 1)};
    }
  }
  // Both an index out of range and an unreadable line end here, with the warning and no value.
  prompt_.warning(tr(kAttention), tr("Erro na leitura dos processo pendentes de consulta"));
  return std::nullopt;
}

bool QueryQueue::removeConsulta(int folder, int court, const QString& key)
{
  // Matching with the trailing "=" keeps key "ABC" from removing the line of "ABCD".
  const QString name = core::queueKey(court, folder, key) + u'=';
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    if (lines_.at(i).startsWith(name)) {
      // Only the first matching line goes; a duplicate stays queued.
      lines_.removeAt(i);
      return true;
    }
  }
  return false;
}

}  // namespace update
