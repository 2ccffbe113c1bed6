// The lawsuit-number edit in a real (offscreen) window: typed keys follow the
// template, other keys keep their line-edit meaning.
#include "core/widgets/vexmaredit.h"

#include "core/tests/offscreentest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

namespace {

class VexmarEditTest : public core::test::OffscreenTest {
protected:
  void type(const QString& keys) {
    for (const QChar c : keys) press(Qt::Key_unknown, QString(c));
  }

  void press(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&edit_, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(&edit_, &up);
  }

  core::TVexmarEdit edit_;
};

TEST_F(VexmarEditTest, TypingFollowsTheTemplate) {
  edit_.setTemplateText(QStringLiteral("0000000-00.0000.0.00.0000"));
  edit_.show();
  int edited = 0;
  QObject::connect(&edit_, &QLineEdit::textEdited, [&edited] { ++edited; });
  type(QStringLiteral("123.3x0.2010.8.26.100"));
  EXPECT_EQ(edit_.text(), QStringLiteral("0000123-30.2010.8.26.100"));
  EXPECT_EQ(edit_.cursorPosition(), edit_.text().size());
  EXPECT_GT(edited, 0);
  EXPECT_EQ(edit_.normalizedText(), QStringLiteral("0000123-30.2010.8.26.0100"));

  type(QStringLiteral("45"));  // full after the "4"
  EXPECT_EQ(edit_.text(), QStringLiteral("0000123-30.2010.8.26.1004"));

  press(Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(edit_.text(), QStringLiteral("0000123-30.2010.8.26.100"));

  // Typed keys stay on the edit's undo history; Ctrl+Z keeps its meaning.
  ASSERT_TRUE(edit_.isUndoAvailable());
  const QString beforeUndo = edit_.text();
  press(Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier);
  EXPECT_NE(edit_.text(), beforeUndo);
}

TEST_F(VexmarEditTest, WithoutTemplateItIsAPlainEdit) {
  type(QStringLiteral("abc.-1"));
  EXPECT_EQ(edit_.text(), QStringLiteral("abc.-1"));
  EXPECT_EQ(edit_.normalizedText(), QStringLiteral("abc.-1"));
}

}  // namespace
