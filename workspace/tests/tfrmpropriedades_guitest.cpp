// "Propriedades do Pleitor" in real (offscreen) widgets on the fixture
// installation with a folder of known figures: the summary's lines and
// their look, "Copia" following the selection, "Retorna", and "Imprime"
// printing to the printer it was given only when the user says yes (read
// back from the PDF with pdftotext).
#include "workspacefixture.h"

#include "workspace/related/databaseoverview.h"
#include "workspace/related/windows/tfrmpropriedades.h"

#include "storage/folderrecords.h"
#include "storage/linkrecords.h"

#include "core/tests/offscreentest.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

using namespace workspace;

namespace {

const QString kCourtLine = QStringLiteral("  Tribunal de Justiça de São Paulo              3            2");
const QString kFolderTotals = QStringLiteral("                     Totais da pasta:           3            2");

class PropertiesWindow : public core::test::OffscreenTest {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(fx.opened);
    // Folder "Resumo": three TJSP lawsuits, the second derived from the first.
    const int folder = fx.dados().folders().insertFolder(QStringLiteral("Resumo"));
    ASSERT_GT(folder, 0);
    for (const char* key : {"TJ.0000001-01.2024.8.26.0100", "TJ.0000002-02.2024.8.26.0100",
                            "TJ.0000003-03.2024.8.26.0100"})
      fx.addLawsuit(folder, 7, QLatin1String(key));
    fx.dados().linkRecords().link({folder, 7, QStringLiteral("TJ.0000001-01.2024.8.26.0100")},
                                  {folder, 7, QStringLiteral("TJ.0000002-02.2024.8.26.0100")});
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
  }

  QTextEdit* text(const QWidget& w) { return w.findChild<QTextEdit*>(QStringLiteral("RichEdit1")); }
  QPushButton* button(const QWidget& w, const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); }

  // The first block of the document whose text is `line`.
  static QTextBlock blockOf(const QTextEdit& edit, const QString& line)
  {
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
      if (b.text() == line)
        return b;
    return {};
  }
  static QTextCharFormat formatOf(const QTextBlock& block) { return block.begin().fragment().charFormat(); }

  // What a poppler tool writes about the PDF; empty when it fails.
  static QString run(const QString& program, const QStringList& arguments)
  {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished() || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      return {};
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // The PDF's text as pdftotext lays it out.
  QString pdfText()
  {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  }
  // The PDF's document information ("Title:  ...").
  QString pdfInfo() { return run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf}); }

  workspace::test::FixtureSession fx;
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("propriedades.pdf"));
  QPrinter printer{QPrinter::HighResolution};
};

}  // namespace

TEST_F(PropertiesWindow, ShowsTheSummaryAndCopiesTheSelection)
{
  const QDate before = fx.dados().now().date();
  TfrmPropriedades w(fx.dados(), fx.courts, fx.inst.prompt, printer);
  w.show();
  const QDate after = fx.dados().now().date();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Propriedades do Pleitor"));
  QTextEdit* edit = text(w);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->toolTip(), QStringLiteral("Resumo do Pleitor"));

  // The title: today's date, centred, bold, 3 points up, highlighted.
  const QTextBlock title = edit->document()->begin();
  const QString day = title.text().mid(QStringLiteral("Resumo do Pleitor em ").size());
  EXPECT_TRUE(title.text().startsWith(QStringLiteral("Resumo do Pleitor em ")));
  const QString format = QStringLiteral("dd/MM/yyyy");
  EXPECT_TRUE(day == before.toString(format) || day == after.toString(format)) << day.toStdString();
  EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_TRUE(formatOf(title).font().bold());
  EXPECT_DOUBLE_EQ(formatOf(title).font().pointSizeF(), edit->font().pointSizeF() + 3);
  EXPECT_EQ(formatOf(title).foreground().color(), w.palette().color(QPalette::Highlight));

  const QTextBlock heading = blockOf(*edit, QStringLiteral("Totais por pasta"));
  ASSERT_TRUE(heading.isValid());
  EXPECT_EQ(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_TRUE(formatOf(heading).font().bold());
  EXPECT_DOUBLE_EQ(formatOf(heading).font().pointSizeF(), edit->font().pointSizeF() + 1);

  const QString shown = edit->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("Total de pastas : %1").arg(fx.dados().folders().folderCount())));
  EXPECT_TRUE(shown.contains(QStringLiteral("Pasta: Resumo\n") + DatabaseOverview::headerRow() + u'\n' + kCourtLine
                             + u'\n' + kFolderTotals + u'\n'))
      << shown.toStdString();
  // The figures in a fixed-width font, so the columns line up; the court
  // line plain, the totals bold.
  const QTextBlock court = blockOf(*edit, kCourtLine);
  ASSERT_TRUE(court.isValid());
  EXPECT_TRUE(QFontInfo(formatOf(court).font()).fixedPitch());
  EXPECT_FALSE(formatOf(court).font().bold());
  EXPECT_EQ(formatOf(court).foreground().color(), w.palette().color(QPalette::WindowText));
  const QTextBlock totals = blockOf(*edit, kFolderTotals);
  ASSERT_TRUE(totals.isValid());
  EXPECT_TRUE(QFontInfo(formatOf(totals).font()).fixedPitch());
  EXPECT_TRUE(formatOf(totals).font().bold());
  const QTextBlock grand = edit->document()->lastBlock();
  EXPECT_TRUE(grand.text().contains(QStringLiteral("Total geral:")));
  EXPECT_EQ(formatOf(grand).foreground().color(), w.palette().color(QPalette::Highlight));

  // The status bar shows the text's hint while the mouse is over it.
  auto* status = w.findChild<QStatusBar*>(QStringLiteral("stbStatus"));
  ASSERT_NE(status, nullptr);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(edit, &enter);
  EXPECT_EQ(status->currentMessage(), QStringLiteral("Resumo do Pleitor"));

  // "Copia" only while something is selected; it copies the selection.
  QPushButton* copy = button(w, "btnCopia");
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isEnabled());
  QTextCursor selection(court);
  selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  edit->setTextCursor(selection);
  EXPECT_TRUE(copy->isEnabled());
  QApplication::clipboard()->clear();
  copy->click();
  EXPECT_EQ(QApplication::clipboard()->text(), kCourtLine);
  edit->moveCursor(QTextCursor::End);
  EXPECT_FALSE(copy->isEnabled());

  button(w, "btnRetorna")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());
}

// "Imprime" asks, then prints to the printer the window was given: here a
// PDF file, read back as text.
TEST_F(PropertiesWindow, PrintsTheSummaryWhenTheUserSaysYes)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  TfrmPropriedades w(fx.dados(), fx.courts, fx.inst.prompt, printer);
  w.show();
  fx.inst.prompt.answer(core::Prompt::Answer::Yes);
  button(w, "btnImprime")->click();

  ASSERT_EQ(fx.inst.prompt.messages().size(), 1);
  const core::ScriptedPrompt::Message& asked = fx.inst.prompt.messages().first();
  EXPECT_EQ(asked.kind, QStringLiteral("yesno"));
  EXPECT_EQ(asked.caption, QStringLiteral("Imprimir"));
  EXPECT_EQ(asked.text, QStringLiteral("Deseja imprimir essas informações agora ?"));
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(printer.docName(), QStringLiteral("Propriedades do Pleitor"));
  if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
    EXPECT_TRUE(pdfInfo().contains(QRegularExpression(QStringLiteral("^Title: +Propriedades do Pleitor$"),
                                                      QRegularExpression::MultilineOption)));

  const QString printed = pdfText();
  EXPECT_TRUE(printed.contains(QStringLiteral("Resumo do Pleitor em "))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Totais da pasta:")));
  EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("Tribunal de Justiça de São Paulo +3 +2\\s"))))
      << printed.toStdString();
}

TEST_F(PropertiesWindow, PrintsNothingWhenTheUserSaysNo)
{
  TfrmPropriedades w(fx.dados(), fx.courts, fx.inst.prompt, printer);
  w.show();
  fx.inst.prompt.answer(core::Prompt::Answer::No);
  button(w, "btnImprime")->click();

  EXPECT_EQ(fx.inst.prompt.texts(), QStringList{QStringLiteral("Deseja imprimir essas informações agora ?")});
  EXPECT_TRUE(fx.inst.prompt.scriptExhausted());
  EXPECT_FALSE(QFile::exists(pdf));
}
