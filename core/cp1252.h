// Windows-1252 text: the code page of the settings files and of the
// files other programs read next to them. Windows-1252 differs from
// Latin-1 only in 0x80..0x9F; the five bytes the code page leaves undefined
// map to the C1 control of the same number, as Windows itself converts
// them, so every byte round-trips.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace core {

QString fromCp1252(QByteArrayView bytes);
// Characters the code page cannot hold become "?" (one per character, so a
// surrogate pair gives one "?").
QByteArray toCp1252(const QString& text);

}  // namespace core
