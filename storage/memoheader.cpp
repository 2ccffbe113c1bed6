#include "storage/fieldnames.h"
#include "storage/memoheader.h"

namespace storage {

namespace {

const char* suffix(MemoKind kind)
{
  switch (kind) {
  case MemoKind::Outros: return "&Outros";
  case MemoKind::Anotacao: return "&Anotacao";
  case MemoKind::Tramita: return "&Tramita";
  }
  return "";
}

}  // namespace

const char* MemoHeader::fieldName(MemoKind kind)
{
  switch (kind) {
  case MemoKind::Outros: return processo::Outros;
  case MemoKind::Anotacao: return processo::Anotacao;
  case MemoKind::Tramita: return processo::Tramita;
  }
  return "";
}

QString MemoHeader::line(MemoKind kind, const QString& indexKey)
{
  return QStringLiteral("chave= ") + indexKey + QLatin1String(suffix(kind)) + QStringLiteral("\r\n");
}

bool MemoHeader::isValid(const QString& memo, MemoKind kind, const QString& indexKey)
{
  return memo.startsWith(line(kind, indexKey));
}

QString MemoHeader::rewrite(const QString& memo, MemoKind kind, const QString& indexKey)
{
  QString content = memo;
  if (content.startsWith(QStringLiteral("chave="))) {
    const qsizetype end = content.indexOf(u'\n');
    content = end < 0 ? QString() : content.mid(end + 1);
  }
  return line(kind, indexKey) + content;
}

}  // namespace storage
