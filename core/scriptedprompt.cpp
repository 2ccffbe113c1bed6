#include "core/scriptedprompt.h"

namespace core {

QStringList ScriptedPrompt::texts() const
{
  QStringList out;
  for (const Message& m : messages_)
    out.append(m.text);
  return out;
}

bool ScriptedPrompt::saw(const QString& text) const
{
  for (const Message& m : messages_)
    if (m.text == text)
      return true;
  return false;
}

void ScriptedPrompt::information(const QString& caption, const QString& text)
{
  messages_.append({QStringLiteral("information"), caption, text});
}

void ScriptedPrompt::warning(const QString& caption, const QString& text)
{
  messages_.append({QStringLiteral("warning"), caption, text});
}

void ScriptedPrompt::error(const QString& caption, const QString& text)
{
  messages_.append({QStringLiteral("error"), caption, text});
}

ScriptedPrompt::Answer ScriptedPrompt::nextAnswer(const QString& text)
{
  if (answers_.isEmpty())
    throw Unexpected("unexpected question: " + text.toStdString());
  return answers_.takeFirst();
}

bool ScriptedPrompt::askYesNo(const QString& caption, const QString& text)
{
  messages_.append({QStringLiteral("yesno"), caption, text});
  const Answer a = nextAnswer(text);
  if (a == Answer::Cancel)
    throw Unexpected("Cancel scripted for a Yes/No question: " + text.toStdString());
  return a == Answer::Yes;
}

ScriptedPrompt::Answer ScriptedPrompt::askYesNoCancel(const QString& caption, const QString& text)
{
  messages_.append({QStringLiteral("yesnocancel"), caption, text});
  return nextAnswer(text);
}

QString ScriptedPrompt::chooseFile(const QString& caption, const QString& startPath,
                                   const QString& filter, bool forSaving)
{
  messages_.append({QStringLiteral("file"), caption, startPath});
  if (files_.isEmpty())
    throw Unexpected("unexpected file choice: " + caption.toStdString());
  return files_.takeFirst();
}

std::optional<QString> ScriptedPrompt::askText(const QString& caption, const QString& label, const QString& initial)
{
  messages_.append({QStringLiteral("text"), caption, label});
  if (texts_.isEmpty())
    throw Unexpected("unexpected input box: " + label.toStdString());
  return texts_.takeFirst();
}

}  // namespace core
