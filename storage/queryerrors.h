// What a lawsuit's last query error says to the user. The robot and the
// plug-ins store a code in ERRO ("PROCESSO_NAO_ENCONTRADO") and their own
// message in MSGERRO; the user sees the code's Portuguese text, followed by
// the message when it adds something. A code nobody knows shows the
// message, or itself when there is none.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace storage {

class QueryErrors {
  Q_DECLARE_TR_FUNCTIONS(QueryErrors)
public:
  // The Portuguese text of a code; empty for a code nobody knows.
  static QString codeText(const QString& code);
  // The line the update manager's grid and the lawsuit page show.
  static QString describe(const QString& code, const QString& message);
};

}  // namespace storage
