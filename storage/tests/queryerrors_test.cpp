// The user's line for a lawsuit's query error: the code's Portuguese text,
// and the stored message when it adds something.
#include "storage/queryerrors.h"

#include <gtest/gtest.h>

namespace storage::test {
namespace {

TEST(QueryErrors, CodesAreShownAsTheirText)
{
  const struct {
    const char* code;
    const char* message;
    const char* shown;
  } cases[] = {
      {"PROCESSO_NAO_ENCONTRADO", "Processo não encontrado no tribunal", "Processo não encontrado no tribunal"},
      {"PROCESSO_NAO_ENCONTRADO", "", "Processo não encontrado no tribunal"},
      {"PROCESSO_NAO_ENCONTRADO", "PROCESSO_NAO_ENCONTRADO", "Processo não encontrado no tribunal"},
      {"PROCESSO_NAO_ENCONTRADO", "Processo não encontrado no tribunal. [SUSPENSO]",
       "Processo não encontrado no tribunal. [SUSPENSO]"},
      {"INFORMACAO_INDISPONIVEL", "Sistema do TJSP fora do ar", "Informação indisponível no tribunal: Sistema do TJSP fora do ar"},
      {"captcha", "", "O tribunal pediu a digitação de um código de verificação"},
      // Codes nobody knows: the message, else the code.
      {"ERRO_NOVO", "Tribunal respondeu 503", "Tribunal respondeu 503"},
      {"ERRO_NOVO", "", "ERRO_NOVO"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QueryErrors::describe(QString::fromUtf8(c.code), QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
        << c.code << " / " << c.message;
}

}  // namespace
}  // namespace storage::test
