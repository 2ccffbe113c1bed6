#include "storage/queryerrors.h"

namespace storage {

namespace {

struct Known {
  const char* code;
  const char* text;
};

const Known kKnown[] = {
    {"PROCESSO_NAO_ENCONTRADO", QT_TRANSLATE_NOOP("QueryErrors", "Processo não encontrado no tribunal")},
    {"NUMERO_PROCESSO_INVALIDO", QT_TRANSLATE_NOOP("QueryErrors", "Número de processo inválido para o tribunal")},
    {"DIGITO_VERIFICADOR_INVALIDO", QT_TRANSLATE_NOOP("QueryErrors", "Dígito verificador do número inválido")},
    {"INFORMACAO_INDISPONIVEL", QT_TRANSLATE_NOOP("QueryErrors", "Informação indisponível no tribunal")},
    {"TIPO_PROCESSO_OBSOLETO", QT_TRANSLATE_NOOP("QueryErrors", "Tipo de consulta não mais aceito pelo tribunal")},
    {"TIPO_PROCESSO_INVALIDO", QT_TRANSLATE_NOOP("QueryErrors", "Tipo de consulta inválido para o tribunal")},
    {"CAPTCHA", QT_TRANSLATE_NOOP("QueryErrors", "O tribunal pediu a digitação de um código de verificação")},
    {"CADASTRAMENTO", QT_TRANSLATE_NOOP("QueryErrors", "Cadastro do processo incompleto")},
    {"_ERRO_", QT_TRANSLATE_NOOP("QueryErrors", "Erro na consulta ao tribunal")},
};

// Compared without case, blanks at the ends and a final period.
QString plain(QString text)
{
  text = text.trimmed();
  if (text.endsWith(u'.'))
    text.chop(1);
  return text.toCaseFolded();
}

}  // namespace

QString QueryErrors::codeText(const QString& code)
{
  const QString c = code.trimmed().toUpper();
  for (const Known& k : kKnown)
    if (c == QLatin1String(k.code))
      return tr(k.text);
  return {};
}

QString QueryErrors::describe(const QString& code, const QString& message)
{
  const QString text = codeText(code);
  const QString m = message.trimmed();
  if (text.isEmpty())
    return m.isEmpty() ? code.trimmed() : m;
  if (m.isEmpty() || plain(m) == plain(text) || plain(m) == plain(code))
    return text;
  // The robot's message often repeats the text with a note after it
  // (" [SUSPENSO]"): say it once.
  if (plain(m).startsWith(plain(text)))
    return m;
  return text + QStringLiteral(": ") + m;
}

}  // namespace storage
