// What the tables can hold: their text is code page 850, so a character
// outside it (typographic quotes and dashes, the euro sign, letters of other
// alphabets, symbols) has to become something the code page has before it
// is written. Two forms, one per kind of field:
//
//   plain text   each such character becomes its closest code page 850
//                text ("“" -> '"', "–" -> '-', "…" -> "...", "ő" -> 'o',
//                "€" -> "EUR"); only a character with nothing close ("✓")
//                becomes '?'. Every text field goes through this on its way
//                into a record (DataSet::toStored).
//   HTML text    each such character becomes its numeric character
//                reference ("&#8220;"), which a page shows as the character
//                itself. The procedural history is HTML and is kept in this
//                form, so a court text reads back exactly as it came.
//
// Both return text that code page 850 holds whole: storing it and reading it
// back gives the same text, so an answer in stored form compares equal to
// what the record holds.
#pragma once

#include <QString>

namespace storage {

class StoredText {
public:
  // True when every character of `text` has a code page 850 byte.
  static bool fits(const QString& text);

  // The plain-text form (see above).
  static QString bestFit(const QString& text);

  // The HTML form (see above). Characters beyond the basic plane (a
  // surrogate pair) become one reference; a lone surrogate becomes '?'.
  static QString htmlForm(const QString& text);
};

}  // namespace storage
