#include "workspace/page/htmltext.h"

namespace workspace {

QString HtmlText::escape(const QString& text)
{
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (QChar c : text) {
    switch (c.unicode()) {
    case '&': out += QLatin1String("&amp;"); break;
    case '<': out += QLatin1String("&lt;"); break;
    case '>': out += QLatin1String("&gt;"); break;
    case '"': out += QLatin1String("&quot;"); break;
    default: out += c;
    }
  }
  return out;
}

bool HtmlText::isSafeLink(const QString& address)
{
  // Control characters and blanks inside the scheme are how "java\tscript:"
  // slips past naive checks; the scheme is read up to the first ":".
  QString a = address.trimmed();
  const qsizetype colon = a.indexOf(u':');
  if (colon <= 0)
    return false;
  const QString scheme = a.left(colon).toLower();
  for (QChar c : scheme)
    if (!(c >= u'a' && c <= u'z'))
      return false;
  if (scheme == u"mailto")
    return colon + 1 < a.size();
  if (scheme != u"http" && scheme != u"https")
    return false;
  return a.mid(colon + 1).startsWith(QLatin1String("//")) && a.size() > colon + 3;
}

}  // namespace workspace
