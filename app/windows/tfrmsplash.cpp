/*
 * Draws the start-up splash: a fixed 560x320 frameless window with a painted gradient, a rule and
 * a logo. Labels show the title, tagline, version line, two message lines and a link, with a
 * progress bar kept hidden. During start-up Principal's signals drive setText and setVersionLine.
 * Afterwards showAbout reuses the same window as a modal About box, which a click on the logo
 * closes.
 */
#include "app/windows/tfrmsplash.h"

#include "app/windows/imagelist.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

namespace {

const char* const kTagline = QT_TRANSLATE_NOOP("TfrmSplash", "Acompanhamento de processos judiciais");
// The link in the splash's own gold: the default link blue does not read on
// its dark picture.
const char* const kSite = QT_TRANSLATE_NOOP(
    "TfrmSplash", "<a href=\"https://www.vexmar.com.br/\" style=\"color: #e8b94a;\">www.vexmar.com.br</a>");

QString translated(const char* text) { return QCoreApplication::translate("TfrmSplash", text); }

constexpr int kWidth = 560;
constexpr int kHeight = 320;
constexpr int kLogo = 112;

}  // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("frmSplash"));
  setFixedSize(kWidth, kHeight);
  setWindowTitle(QStringLiteral("Pleitor"));

  auto* layout = new QVBoxLayout(this);
  // The left margin of kLogo + 64 = 176 px keeps the text clear of the logo, which is painted at x
  // 40 and 112 px wide, ending at x 152.
  layout->setContentsMargins(kLogo + 64, 40, 32, 20);
  auto* title = new QLabel(QStringLiteral("Pleitor"), this);
  title->setObjectName(QStringLiteral("lbTitulo"));
  title->setStyleSheet(QStringLiteral("color: white; font-size: 38px; font-weight: bold;"));
  auto* tagline = new QLabel(translated(kTagline), this);
  tagline->setStyleSheet(QStringLiteral("color: #e8b94a; font-size: 13px;"));
  version_ = new QLabel(this);
  version_->setObjectName(QStringLiteral("lbVersao"));
  version_->setStyleSheet(QStringLiteral("color: #d8e0ee; font-size: 12px;"));
  text1_ = new QLabel(this);
  text1_->setObjectName(QStringLiteral("lbMensagem1"));
  text2_ = new QLabel(this);
  text2_->setObjectName(QStringLiteral("lbMensagem2"));
  for (QLabel* l : {text1_, text2_})
    l->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setTextVisible(false);
  progress_->setFixedHeight(8);
  progress_->hide();
  link_ = new QLabel(translated(kSite), this);
  link_->setObjectName(QStringLiteral("lbLink"));
  link_->setOpenExternalLinks(true);
  link_->setStyleSheet(QStringLiteral("color: #e8b94a; font-size: 11px;"));

  layout->addWidget(title);
  layout->addWidget(tagline);
  layout->addSpacing(12);
  layout->addWidget(version_);
  layout->addStretch();
  layout->addWidget(text1_);
  layout->addWidget(text2_);
  layout->addWidget(progress_);
  layout->addSpacing(8);
  layout->addWidget(link_, 0, Qt::AlignRight);

  // Centred on the primary screen's available area; with no screen the window keeps its default
  // position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::setVersionLine(const QString& line) { version_->setText(line); }

QString TfrmSplash::versionLine() const { return version_->text(); }

void TfrmSplash::setText(const QString& text)
{
  text1_->setText(text);
  // repaint() paints at once instead of waiting for the event loop, so a new message shows even
  // while start-up work keeps the loop busy.
  if (isVisible())
    text1_->repaint();
}

void TfrmSplash::clearTexts()
{
  text1_->clear();
  text2_->clear();
}

void TfrmSplash::showAbout(const QString& versionLine)
{
  // The start-up messages and progress bar are cleared so the About box shows only the version
  // line.
  clearTexts();
  progress_->hide();
  setVersionLine(versionLine);
  about_ = true;
  // Over the main window, which came up after the splash first showed.
  show();
  raise();
  activateWindow();
  // Blocks until accept(). about_ is true only during exec, so logo clicks during start-up do
  // nothing.
  exec();
  about_ = false;
}

void TfrmSplash::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, width(), height());
  background.setColorAt(0, QColor(0x24, 0x45, 0x7a));
  background.setColorAt(1, QColor(0x0b, 0x19, 0x33));
  p.fillRect(rect(), background);
  p.setPen(QPen(QColor(0xe8, 0xb9, 0x4a), 2));
  // The gold rule runs 64 px above the bottom edge, with 32 px inset on each side.
  p.drawLine(32, height() - 64, width() - 32, height() - 64);
  p.drawPixmap(40, 48, ImageList::logo(kLogo));
}

void TfrmSplash::mousePressEvent(QMouseEvent* event)
{
  // The picture closes the About box.
  if (about_ && QRect(40, 48, kLogo, kLogo).contains(event->position().toPoint()))
    accept();
  // The press still reaches QDialog, whether or not the box was accepted.
  QDialog::mousePressEvent(event);
}

}  // namespace app
