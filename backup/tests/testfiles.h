// Whole-file reads and writes for the backup tests, and the data they
// archive.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

namespace backup::test {

// A missing or unreadable file reads as empty, the same as an empty file.
inline QByteArray readAll(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT failing here only returns from this helper; the calling test keeps running unless it
// checks for a fatal failure.
inline void writeAll(const QString& path, const QByteArray& bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

// Text that compresses about as well as the tables do.
inline QByteArray sampleText(int size, quint32 seed)
{
  // Picks one of the 12 words each time, ends about one word in nine with CRLF, and adds a random
  // number after about one in five. The last word is cut to give exactly `size` bytes, and the
  // same seed gives the same text.
  static const char* const words[] = {"processo", "tramitação", "audiência", "Tribunal", "Justiça", "petição",
                                      "sentença", "recurso", "apelação", "2024",      "São Paulo", "réu"};
  QRandomGenerator rng(seed);
  QByteArray out;
  while (out.size() < size) {
    out += words[rng.bounded(12)];
    out += rng.bounded(9) == 0 ? "\r\n" : " ";
    if (rng.bounded(5) == 0)
      out += QByteArray::number(rng.generate());
  }
  out.truncate(size);
  return out;
}

// The same seed always gives the same bytes.
inline QByteArray randomBytes(int size, quint32 seed)
{
  QRandomGenerator rng(seed);
  QByteArray out(size, '\0');
  for (char& c : out)
    c = char(rng.bounded(256));
  return out;
}

}  // namespace backup::test
