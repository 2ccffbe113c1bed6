// Names of a lawsuit's parties as the courts send them: whether a name is
// only initials (it then never replaces a full name already stored), the
// lawsuit's title built from its parties, and the lawyers' line.
#pragma once

#include <QString>
#include <QStringList>

namespace update {

class PartyNames {
public:
  // A text longer than 2 characters that starts like "a. Silva" (a
  // lower-case first character followed by ". ") or like "J.S. Souza" /
  // "J. Souza" (an upper-case first character, "." second, a third character
  // that is its own upper case).
  static bool looksAbbreviated(const QString& text);

  // The title of a lawsuit: the first line of party A, then " x " and the
  // first line of party B; each part only when it is neither blank nor
  // abbreviated, cut to 27 characters + "..." when longer than 30. Empty
  // when neither part is usable.
  static QString title(const QString& partyA, const QString& partyB);

  struct Lawyer {
    QString name;
    QString oab;  // registration, may be empty
  };
  // "name [oab]", the next ones after ", " + CR LF.
  static QString lawyers(const QList<Lawyer>& list);
};

}  // namespace update
