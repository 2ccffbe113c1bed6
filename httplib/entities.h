// "Edita": HTML character references in a court's text decoded.
//
//   "&#" + decimal digits, ended by ";" or not: the character of that code
//     ("&#39;" is "'", "&#065" is "A"); a code that is no character is left
//     as written;
//   "&" + a name: the longest name of the table that the text continues
//     with (HTML 4's Latin-1 names, "nbsp" to "yuml", and amp, lt, gt,
//     quot) becomes its character, and a ";" right after it is dropped;
//   anything else, an unknown name included, stays as written.
#pragma once

#include <QString>

namespace httplib {

QString decodeEntities(const QString& text);

}  // namespace httplib
