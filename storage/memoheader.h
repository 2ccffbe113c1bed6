// The header line that ties each of a lawsuit's three memos to its lawsuit:
// "chave= " + lawsuit index key + "&Outros" / "&Anotacao" / "&Tramita" + CR LF.
// Whoever writes a memo keeps its header; the integrity check fails a
// lawsuit whose memo does not begin with its own header, and recovery puts
// the header back.
#pragma once

#include <QString>

namespace storage {

enum class MemoKind { Outros, Anotacao, Tramita };

class MemoHeader {
public:
  static constexpr MemoKind kAll[3] = {MemoKind::Outros, MemoKind::Anotacao, MemoKind::Tramita};

  // processo::Outros, processo::Anotacao, processo::Tramita.
  static const char* fieldName(MemoKind kind);
  // The header line with its CR LF.
  static QString line(MemoKind kind, const QString& indexKey);
  // True when the memo begins with exactly that line.
  static bool isValid(const QString& memo, MemoKind kind, const QString& indexKey);
  // The memo under a new header: a first line starting with "chave=" is
  // replaced, otherwise the header is put in front; the content is kept.
  static QString rewrite(const QString& memo, MemoKind kind, const QString& indexKey);
};

}  // namespace storage
