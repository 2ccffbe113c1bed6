// Text helpers shared by the program, the push updater and the HTTP helper
// library: pieces around a delimiter, padding, HTML to plain text and the
// foldings used to compare names regardless of accents and case.
//
// The accent tables are defined on the Latin-1 characters; they apply to the
// Unicode code points of the same numbers.
#pragma once

#include <QString>

namespace core {

// The part after the first occurrence of `delimiter`, trimmed. Empty when the
// text or the delimiter is empty, the delimiter is absent or ends the text.
QString textAfter(const QString& text, const QString& delimiter);
// The same, untrimmed.
QString textAfterUntrimmed(const QString& text, const QString& delimiter);

// The part before the first occurrence of `delimiter`, trimmed. Empty when the
// delimiter is absent or starts the text.
QString textBefore(const QString& text, const QString& delimiter);

// Pads with "0" on the left up to `width`; a longer text is returned as is.
QString leftPadZeros(const QString& text, int width);

// The text with every occurrence of `part` removed (one pass, left to right).
QString removeAll(const QString& text, const QString& part);

// Plain text from HTML: tags ("<" to ">") removed, non-breaking spaces,
// control characters and other white space collapsed into single blanks,
// blanks at both ends dropped. Character references are left as they are.
QString htmlToText(const QString& html);

// "a".."z" to upper case and the Latin-1 letters 192-252 to their base letter
// in upper case (the few that have none become a blank); anything else is
// unchanged.
QString foldUpper(const QString& text);

// Replaces each of "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ" by its letter without accent.
QString removeAccents(const QString& text);

// True when `part` occurs in `text` once both lose their accents
// (removeAccents) and are upper-cased. An empty part occurs nowhere.
bool containsIgnoringAccents(const QString& text, const QString& part);

// 7-bit ASCII in lower case, as the US-ASCII code page (20127) converts text:
// letters with diacritics become their base letter, a few symbols their ASCII
// look-alike, everything else "?".
QString asciiFold(const QString& text);

// Text from outside (a court's answer) without its control characters: NUL
// and the other C0 and C1 controls and DEL go, a tab becomes a blank, line
// breaks (CR, LF) stay.
QString withoutControls(const QString& text);

}  // namespace core
