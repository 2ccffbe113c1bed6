// Plain text into HTML: escaping for element content and attribute values,
// and the check that an address from outside may become a link (http,
// https and mailto only).
#pragma once

#include <QString>

namespace workspace {

class HtmlText {
public:
  // "&", "<", ">" and '"' as character references.
  static QString escape(const QString& text);
  // The same; for attribute values written between double quotes.
  static QString attribute(const QString& text) { return escape(text); }
  // True for an absolute http, https or mailto address.
  static bool isSafeLink(const QString& address);
};

}  // namespace workspace
