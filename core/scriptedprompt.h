// The Prompt form used by tests and by unattended runs: every message is
// recorded, questions are answered from a script in order. A question that
// the script does not expect is an error (it throws), so a test can never
// pass by silently taking a default answer.
#pragma once

#include "core/prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace core {

class ScriptedPrompt : public Prompt {
public:
  struct Message {
    QString kind;  // "information", "warning", "error", "yesno", "yesnocancel", "file", "text"
    QString caption;
    QString text;
  };

  class Unexpected : public std::logic_error {
  public:
    using std::logic_error::logic_error;
  };

  // Queue the answer of the next question (Yes/No/Cancel) or file choice.
  void answer(Answer a) { answers_.append(a); }
  void answerFile(const QString& path) { files_.append(path); }
  // Queue what the next input box gets typed; nullopt cancels it.
  void answerText(const std::optional<QString>& text) { texts_.append(text); }

  const QList<Message>& messages() const { return messages_; }
  QStringList texts() const;                 // every message text, in order
  bool saw(const QString& text) const;       // some message equals text
  bool scriptExhausted() const { return answers_.isEmpty() && files_.isEmpty() && texts_.isEmpty(); }
  void clear() { messages_.clear(); }

  void information(const QString& caption, const QString& text) override;
  void warning(const QString& caption, const QString& text) override;
  void error(const QString& caption, const QString& text) override;
  bool askYesNo(const QString& caption, const QString& text) override;
  Answer askYesNoCancel(const QString& caption, const QString& text) override;
  QString chooseFile(const QString& caption, const QString& startPath, const QString& filter,
                     bool forSaving) override;
  // Recorded with the label as its text.
  std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial) override;

private:
  Answer nextAnswer(const QString& text);

  QList<Message> messages_;
  QList<Answer> answers_;
  QStringList files_;
  QList<std::optional<QString>> texts_;
};

}  // namespace core
