/*
 * Checks the check digits of numbers in the unified layout. problem() trims the text and matches
 * it whole against the layout. Failing that, it retries on the part after the first "." to allow a
 * query type in front. It recomputes the digits with core::cnjCheckDigits from every field but the
 * second and compares them with the second. Text that matches neither way is not checked and gives
 * an empty result.
 */
#include "workspace/registration/unifiednumbercheck.h"

#include "core/cnj.h"

#include <QRegularExpression>

namespace workspace {

namespace {

const char* const kWrongDigits = QT_TRANSLATE_NOOP(
    "UnifiedNumberCheck", "O número %1 é inválido: o dígito verificador não confere (o correto seria %2).");

// NNNNNNN-DD.AAAA.J.TR.OOOO, each separator optional.
const QRegularExpression& unifiedLayout()
{
  // Built once on first use; it is anchored at both ends, so extra characters anywhere mean no
  // match.
  static const QRegularExpression re(
      QStringLiteral("^(\\d{7})-?(\\d{2})\\.?(\\d{4})\\.?(\\d)\\.?(\\d{2})\\.?(\\d{4})$"));
  return re;
}

}  // namespace

QString UnifiedNumberCheck::problem(const QString& number)
{
  const QString text = number.trimmed();
  QRegularExpressionMatch m = unifiedLayout().match(text);
  if (!m.hasMatch()) {
    // "type.number": the number after the query type.
    const qsizetype dot = text.indexOf(u'.');
    // No dot, or a dot as the first character, leaves the text unchecked.
    if (dot <= 0)
      return {};
    m = unifiedLayout().match(text.mid(dot + 1));
    if (!m.hasMatch())
      return {};
  }
  // The typed digits are group 2; they are recomputed from groups 1, 3, 4, 5 and 6.
  const QString digits = core::cnjCheckDigits(m.captured(1), m.captured(3), m.captured(4), m.captured(5), m.captured(6));
  if (digits == m.captured(2))
    return {};
  // The last field is left empty; n only formats the number for the message.
  const core::CnjNumber n{m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6), {}};
  return tr(kWrongDigits).arg(n.formatted(), digits);
}

}  // namespace workspace
