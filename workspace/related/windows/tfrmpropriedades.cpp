/*
 * Builds the database summary dialog. The constructor creates a read-only, non-wrapping text
 * control, print, copy and return buttons, and a status bar. The text is filled only on the first
 * show, from the lines DatabaseOverview builds for the date of dados_.now(). Each line's kind
 * picks a LineStyle, which render turns into a block alignment and a character format. Printing
 * asks a yes/no question first, and status-tip events are caught in event() and shown in the
 * dialog's own status bar.
 */
#include "workspace/related/windows/tfrmpropriedades.h"

#include "storage/tmoddados.h"

#include "core/prompt.h"

#include "core/widgets/waitcursor.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace workspace {

namespace {

// QT_TRANSLATE_NOOP only marks these literals under the class's context, so the tr() calls inside
// TfrmPropriedades translate them at run time.
const char* const kCaption = QT_TRANSLATE_NOOP("workspace::TfrmPropriedades", "Propriedades do Pleitor");
const char* const kTextHint = QT_TRANSLATE_NOOP("workspace::TfrmPropriedades", "Resumo do Pleitor");
const char* const kPrint = QT_TRANSLATE_NOOP("workspace::TfrmPropriedades", "Imprime");
const char* const kCopy = QT_TRANSLATE_NOOP("workspace::TfrmPropriedades", "Copia");
const char* const kReturn = QT_TRANSLATE_NOOP("workspace::TfrmPropriedades", "Retorna");
const char* const kPrintCaption = QT_TRANSLATE_NOOP("workspace::TfrmPropriedades", "Imprimir");
const char* const kPrintQuestion =
    QT_TRANSLATE_NOOP("workspace::TfrmPropriedades", "Deseja imprimir essas informações agora ?");

// Points added to the normal size for the title and for the heading.
constexpr qreal kTitleGrowth = 3;
constexpr qreal kHeadingGrowth = 1;


// The default value is left-aligned, proportional, regular, normal size and in the window text
// colour; Plain and Error lines get it.
struct LineStyle {
  Qt::Alignment alignment = Qt::AlignLeft;
  bool fixedWidth = false;  // the columns of figures
  bool bold = false;
  qreal growth = 0;         // points over the normal size
  bool highlighted = false;  // the palette's highlight colour
};

// For example, a Title line is centred, bold, three points larger and in the highlight colour,
// while a Court line uses the fixed font but is not bold.
LineStyle styleOf(DatabaseOverview::Kind kind)
{
  using Kind = DatabaseOverview::Kind;
  switch (kind) {
  case Kind::Title:
    return {Qt::AlignHCenter, false, true, kTitleGrowth, true};
  case Kind::Heading:
    return {Qt::AlignHCenter, false, true, kHeadingGrowth, false};
  case Kind::Folder:
  case Kind::Header:
  case Kind::Totals:
    return {Qt::AlignLeft, true, true, 0, false};
  case Kind::Court:
    return {Qt::AlignLeft, true, false, 0, false};
  case Kind::GrandTotal:
    return {Qt::AlignLeft, true, true, 0, true};
  case Kind::Plain:
  case Kind::Error:
    break;
  }
  return {};
}

}  // namespace

TfrmPropriedades::TfrmPropriedades(storage::TmodDados& dados, const catalogue::CourtNames& courts,
                                   core::Prompt& prompt, QPrinter& printer, QWidget* parent)
    : QDialog(parent), dados_(dados), courts_(courts), prompt_(prompt), printer_(printer)
{
  setObjectName(QStringLiteral("frmPropriedades"));
  setWindowTitle(tr(kCaption));
  createWidgets();
}

void TfrmPropriedades::showModal(storage::TmodDados& dados, const catalogue::CourtNames& courts,
                                 core::Prompt& prompt, QPrinter& printer, QWidget* parent)
{
  TfrmPropriedades window(dados, courts, prompt, printer, parent);
  window.exec();
}

void TfrmPropriedades::createWidgets()
{
  richEdit1_ = new QTextEdit(this);
  richEdit1_->setObjectName(QStringLiteral("RichEdit1"));
  richEdit1_->setReadOnly(true);
  richEdit1_->setLineWrapMode(QTextEdit::NoWrap);  // the columns stay whole
  richEdit1_->setToolTip(tr(kTextHint));
  richEdit1_->setStatusTip(tr(kTextHint));
  btnImprime_ = new QPushButton(tr(kPrint), this);
  btnImprime_->setObjectName(QStringLiteral("btnImprime"));
  btnCopia_ = new QPushButton(tr(kCopy), this);
  btnCopia_->setObjectName(QStringLiteral("btnCopia"));
  // The button starts disabled because nothing is selected yet; the copyAvailable connection below
  // turns it on and off from then on.
  btnCopia_->setEnabled(false);
  auto* btnRetorna = new QPushButton(tr(kReturn), this);
  btnRetorna->setObjectName(QStringLiteral("btnRetorna"));
  stbStatus_ = new QStatusBar(this);
  stbStatus_->setObjectName(QStringLiteral("stbStatus"));
  stbStatus_->setSizeGripEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnImprime_);
  buttons->addWidget(btnCopia_);
  buttons->addStretch();
  buttons->addWidget(btnRetorna);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(richEdit1_);
  layout->addLayout(buttons);
  layout->addWidget(stbStatus_);
  resize(640, 480);

  connect(richEdit1_, &QTextEdit::copyAvailable, btnCopia_, &QPushButton::setEnabled);
  connect(btnCopia_, &QPushButton::clicked, richEdit1_, &QTextEdit::copy);
  connect(btnImprime_, &QPushButton::clicked, this, &TfrmPropriedades::askAndPrint);
  connect(btnRetorna, &QPushButton::clicked, this, &QDialog::close);
}

bool TfrmPropriedades::event(QEvent* e)
{
  // Handling the tip here shows the hovered control's hint in this dialog's status bar and stops
  // the event from going further.
  if (e->type() == QEvent::StatusTip) {
    stbStatus_->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QDialog::event(e);
}

void TfrmPropriedades::showEvent(QShowEvent* e)
{
  QDialog::showEvent(e);
  // The text is read from the database only when the window is actually shown, and later shows
  // keep the first text.
  if (!filled_) {
    filled_ = true;
    fill();
  }
}

void TfrmPropriedades::fill()
{
  core::WaitCursor wait;
  render(DatabaseOverview(dados_, courts_).build(dados_.now().date()));
}

void TfrmPropriedades::render(const std::vector<DatabaseOverview::Line>& lines)
{
  const QFont normal = richEdit1_->font();
  // The system's fixed font is sized to the control's point size so that figure columns line up at
  // the normal size; pointSizeF is -1 for pixel-sized fonts, so then no size is copied.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setStyleHint(QFont::Monospace);
  if (normal.pointSizeF() > 0)
    fixed.setPointSizeF(normal.pointSizeF());
  const QColor text = palette().color(QPalette::WindowText);
  const QColor highlight = palette().color(QPalette::Highlight);

  // A cleared document already has one block, so the first line formats that block; inserting a
  // block for every line would leave an empty line at the top.
  richEdit1_->clear();
  QTextCursor cursor(richEdit1_->document());
  bool first = true;
  for (const DatabaseOverview::Line& line : lines) {
    const LineStyle style = styleOf(line.kind);
    QTextBlockFormat block;
    block.setAlignment(style.alignment);
    QFont font = style.fixedWidth ? fixed : normal;
    font.setBold(style.bold);
    // For example, a 9-point normal font gives a 12-point title and a 10-point heading.
    if (style.growth > 0 && font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() + style.growth);
    QTextCharFormat chars;
    chars.setFont(font);
    chars.setForeground(style.highlighted ? highlight : text);
    if (first) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(chars);
      first = false;
    } else {
      cursor.insertBlock(block, chars);
    }
    cursor.insertText(line.text, chars);
  }
  // The view then opens at the title rather than at the last line inserted.
  richEdit1_->moveCursor(QTextCursor::Start);
}

void TfrmPropriedades::askAndPrint()
{
  if (prompt_.askYesNo(tr(kPrintCaption), tr(kPrintQuestion)))
    print(printer_);
}

void TfrmPropriedades::print(QPrinter& printer)
{
  // The document name labels the print job; QTextEdit::print then paginates the whole text.
  printer.setDocName(tr(kCaption));
  richEdit1_->print(&printer);
}

}  // namespace workspace
