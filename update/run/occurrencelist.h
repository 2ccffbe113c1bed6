// The occurrence list: lawsuits whose query failed in the last run, shown in
// the main window's list (hint "Lista de processos com problemas na última
// atualização"). Name-value lines:
//
//   name   the lawsuit's primary key: folder "%4d", court "%4d", upper-cased
//          key left-justified to 100 characters
//   value  the message
//
// Cleared at the start of each run; the result writer adds a line for each
// lawsuit whose query failed.
#pragma once

#include <QString>
#include <QStringList>

namespace update {

class OccurrenceList {
public:
  struct Entry {
    int folder = 0;
    int court = 0;
    QString key;  // trimmed
    QString message;
  };

  void clear() { lines_.clear(); }
  void add(const QString& primaryKey, const QString& message);
  void add(int folder, int court, const QString& key, const QString& message);
  // A line that names no lawsuit (a note the main window shows as it is).
  void addNote(const QString& text);

  int size() const { return static_cast<int>(lines_.size()); }
  bool isEmpty() const { return lines_.isEmpty(); }
  const QStringList& lines() const { return lines_; }

  // Folder (characters 1-4), court (5-8) and key (9-108) of line i.
  Entry entry(int i) const;
  // What the main window's list shows: key + " - " + message.
  QString displayText(int i) const;

private:
  QStringList lines_;
};

}  // namespace update
