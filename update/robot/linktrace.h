// The trace of the robot link shown in the update manager's hidden trace
// memo: the events of the link and, while the memo is visible, every line
// sent as "> " + line. Bounded to the last kMaxLines lines. Passwords never
// get here: the lines sent are traced in their masked form.
#pragma once

#include <QObject>
#include <QStringList>

namespace update {

class LinkTrace : public QObject {
  Q_OBJECT
public:
  static constexpr int kMaxLines = 5000;

  using QObject::QObject;

  void append(const QString& line);
  // A line sent to the robot; kept only while sent lines are shown.
  void appendSent(const QString& line);
  void clear();

  bool showSent() const { return showSent_; }
  void setShowSent(bool value) { showSent_ = value; }
  const QStringList& lines() const { return lines_; }

signals:
  void appended(const QString& line);
  void cleared();

private:
  QStringList lines_;
  bool showSent_ = false;
};

}  // namespace update
