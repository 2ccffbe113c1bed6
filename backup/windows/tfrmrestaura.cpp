#include "backup/windows/tfrmrestaura.h"

#include "backup/windows/tfrmbackup.h"

#include "backup/backupcommand.h"

#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/prompt.h"
#include "core/widgets/waitcursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace backup {

namespace {

const char* const kTitle = QT_TRANSLATE_NOOP("backup::TfrmRestaura", "Problemas no banco de dados do Pleitor");
const char* const kCaptionError = QT_TRANSLATE_NOOP("backup::TfrmRestaura", "Erro");
const char* const kFound = QT_TRANSLATE_NOOP(
    "backup::TfrmRestaura",
    "Foram encontrados problemas nos seus dados de processos. Pressine OK para abrir a janela de recuperação.");
const char* const kFix = QT_TRANSLATE_NOOP("backup::TfrmRestaura", "Corrige");
const char* const kRestore = QT_TRANSLATE_NOOP("backup::TfrmRestaura", "Restaurar");
const char* const kIgnore = QT_TRANSLATE_NOOP("backup::TfrmRestaura", "Ignora o problema e encerra o Pleitor ");
const char* const kFixed = QT_TRANSLATE_NOOP("backup::TfrmRestaura", "Recuperação dos processos realizada com sucesso");
const char* const kCaptionFixed = QT_TRANSLATE_NOOP("backup::TfrmRestaura", "Operação bem-sucedida");
const char* const kNotFixed =
    QT_TRANSLATE_NOOP("backup::TfrmRestaura", "A recuperação dos processos não pode ser realizada");
const char* const kCaptionNotFixed = QT_TRANSLATE_NOOP("backup::TfrmRestaura", "Falha na Operação");


}  // namespace

TfrmRestaura::TfrmRestaura(BackupContext context, QWidget* parent) : QDialog(parent), c_(context)
{
  setObjectName(QStringLiteral("frmRestaura"));
  setWindowTitle(tr(kTitle));
  createWidgets();
}

void TfrmRestaura::createWidgets()
{
  lblTexto_ = new QLabel(tr(kFound), this);
  lblTexto_->setObjectName(QStringLiteral("lblTexto"));
  lblTexto_->setWordWrap(true);
  btnCorrige_ = new QPushButton(tr(kFix), this);
  btnCorrige_->setObjectName(QStringLiteral("btnCorrige"));
  btnRestaurar_ = new QPushButton(tr(kRestore), this);
  btnRestaurar_->setObjectName(QStringLiteral("btnRestaurar"));
  btnIgnora_ = new QPushButton(tr(kIgnore), this);
  btnIgnora_->setObjectName(QStringLiteral("btnIgnora"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnCorrige_);
  buttons->addWidget(btnRestaurar_);
  buttons->addStretch();
  buttons->addWidget(btnIgnora_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTexto_);
  layout->addLayout(buttons);

  connect(btnCorrige_, &QPushButton::clicked, this, &TfrmRestaura::fix);
  connect(btnRestaurar_, &QPushButton::clicked, this, &TfrmRestaura::restore);
  connect(btnIgnora_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRestaura::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  if (!announced_) {
    announced_ = true;
    QTimer::singleShot(0, this, &TfrmRestaura::announce);
  }
}

void TfrmRestaura::announce() { c_.prompt.error(tr(kCaptionError), tr(kFound)); }

void TfrmRestaura::fix()
{
  bool fixed = false;
  {
    core::WaitCursor wait;
    fixed = c_.dados.recover(c_.progress);
  }
  if (!fixed) {
    c_.prompt.error(tr(kCaptionNotFixed), tr(kNotFixed));
    return;
  }
  c_.prompt.information(tr(kCaptionFixed), tr(kFixed));
  accept();
}

void TfrmRestaura::restore()
{
  c_.dados.closeAll();
  TfrmBackup w(TfrmBackup::Mode::Restore, c_, this);
  w.setArchiveName(c_.dados.config().backupDir());
  if (w.exec() == QDialog::Accepted) {
    if (std::unique_ptr<RestoreSwap> swap = w.takeRestore())
      BackupCommand(c_).keepRestored(*swap);
  }
  c_.dados.deleteWorkingTable();
}

}  // namespace backup
