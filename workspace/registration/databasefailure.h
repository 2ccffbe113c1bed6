// The message a folder or lawsuit removal shows when the tables fail under
// it: "Falha no acesso ao banco de dados, MSG " + the failure's text.
#pragma once

#include <QCoreApplication>

#include <exception>

namespace core {
class Prompt;
}

namespace workspace {

class DatabaseFailure {
  Q_DECLARE_TR_FUNCTIONS(DatabaseFailure)
public:
  // Shows the failure (caption "Atenção", error icon).
  static void show(core::Prompt& prompt, const std::exception& e);
};

}  // namespace workspace
