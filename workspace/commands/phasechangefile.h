// The phase-change file "updateFase.plx" in the program folder, which other
// programs of the office read: one line per lawsuit whose phase was changed,
//
//   <court short name>.<CHAVEPROC>=<FASE>,<DTULTTRAM dd/mm/yyyy>,<situation>
//
// in Windows-1252 with CR LF line ends. A lawsuit's line is replaced where
// it is (names compare case-insensitively, as name=value lists do) or
// appended; every other line is written back as it was. The file is written
// whole through a temporary file in the same folder that then takes its
// name, so a reader never sees half a file. Line breaks inside a value
// become blanks.
#pragma once

#include <QString>

namespace workspace {

class PhaseChangeFile {
public:
  static QString pathIn(const QString& programDir);  // absolute
  static QString line(const QString& courtShortName, const QString& key, const QString& phase,
                      const QString& lastMovement, const QString& situation);
  // False with the reason when the file could not be read or written.
  static bool record(const QString& path, const QString& line, QString* error = nullptr);
};

}  // namespace workspace
