// DatabaseSummary: the block of database figures (MontaResumoBase) the
// support page and the root's "Propriedades" show: lawsuits in total,
// suspended, with update errors, and those without movement for more than
// three years, with the page links "otimizar:" and "localiza:".
#pragma once

#include <QDate>
#include <QStringList>

namespace storage {
class TmodDados;
}

namespace workspace {

class DatabaseSummary {
public:
  explicit DatabaseSummary(storage::TmodDados& dados) : d_(dados) {}
  // Appends the block's lines to `out`.
  void append(QStringList& out, const QDate& today);

private:
  storage::TmodDados& d_;
};

}  // namespace workspace
