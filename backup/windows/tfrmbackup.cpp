/*
 * Builds the backup and restore dialog in code and wires its buttons. OK stores the typed name,
 * then either runs BackupService or asks for confirmation and runs RestoreService; the test button
 * runs ArchiveTest on the same name. Both modes share one set of widgets, with captions picked by
 * mode_. The name field is the shared state: archiveName() normalises it, saveName() stores it as
 * the last backup or restore file, and readSettings() fills it in at construction. The static run
 * functions show the window modally inside a BackupCommand.
 */
#include "backup/windows/tfrmbackup.h"

#include "backup/windows/tfrmconfirma.h"

#include "backup/archivetest.h"
#include "backup/backupservice.h"
#include "backup/restoreservice.h"

#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/prompt.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

namespace backup {

namespace {

// The strings are only marked here; tr() translates them where they are used, in the context
// "backup::TfrmBackup".
const char* const kTitleBackup = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Fazer cópia de segurança");
const char* const kTitleRestore = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Restaurar cópia de segurança");
const char* const kTextBackup = QT_TRANSLATE_NOOP(
    "backup::TfrmBackup",
    "O Pleitor irá fazer uma cópia de segurança dos seus dados. Esta cópia poderá ser utilizada para recuperar as "
    "informações dos processos caso haja algum problema.");
const char* const kTextRestore =
    QT_TRANSLATE_NOOP("backup::TfrmBackup", "O Pleitor irá restaurar cópia de segurança dos seus dados.");
const char* const kOkBackup = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Efetuar Salva");
const char* const kOkRestore = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Restaurar");
const char* const kCancelBackup = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Não Efetuar Salva");
const char* const kCancelRestore = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Não Restaurar");
const char* const kHintOkBackup = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Inicia salva|Efetua a salva no arquivo informado");
const char* const kHintOkRestore = QT_TRANSLATE_NOOP(
    "backup::TfrmBackup", "Inicia restauração|Efetua a restauração com base no arquivo informado");
const char* const kHintName =
    QT_TRANSLATE_NOOP("backup::TfrmBackup", "Arquivo de cópia|Nome do arquivo de cópia de segurança");
const char* const kBrowse = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Procurar");
const char* const kTest = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Testar Integridade");
const char* const kOpenTitle = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Restaurando arquivo de Cópia de segurança");
const char* const kFilter = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Pleitor 2.5 Backup (*.dvs)");
const char* const kDone = QT_TRANSLATE_NOOP("backup::TfrmBackup", "Cópia de segurança gravada em %1");
// Goes to the log as it is, never through tr().
const char* const kLogRestoreFailed = "*** Erro Restaurando backup";

// "short|long": the short part as tool tip, the long one for the status bar.
void setHint(QWidget* w, const QString& hint)
{
  // "Arquivo de cópia|Nome do arquivo..." gives the tool tip "Arquivo de cópia" and the status tip
  // "Nome do arquivo..."; a hint without '|' is used whole for both.
  const qsizetype bar = hint.indexOf(u'|');
  w->setToolTip(bar < 0 ? hint : hint.left(bar));
  w->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace

TfrmBackup::TfrmBackup(Mode mode, BackupContext context, QWidget* parent)
    : QDialog(parent), mode_(mode), c_(context)
{
  setObjectName(QStringLiteral("frmBackup"));
  createWidgets();
  // Must follow createWidgets(), since it writes into edtNome_.
  readSettings();
}

TfrmBackup::~TfrmBackup() = default;

void TfrmBackup::createWidgets()
{
  const bool backup = mode_ == Mode::Backup;
  setWindowTitle(tr(backup ? kTitleBackup : kTitleRestore));

  lblTexto_ = new QLabel(tr(backup ? kTextBackup : kTextRestore), this);
  lblTexto_->setObjectName(QStringLiteral("lblTexto"));
  lblTexto_->setWordWrap(true);
  edtNome_ = new QLineEdit(this);
  edtNome_->setObjectName(QStringLiteral("edtNome"));
  setHint(edtNome_, tr(kHintName));
  btnProcurar_ = new QPushButton(tr(kBrowse), this);
  btnProcurar_->setObjectName(QStringLiteral("btnProcurar"));
  btnOk_ = new QPushButton(tr(backup ? kOkBackup : kOkRestore), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  // As the default, OK is what Enter clicks; setTestFirst() moves that to the test button.
  btnOk_->setDefault(true);
  setHint(btnOk_, tr(backup ? kHintOkBackup : kHintOkRestore));
  btnRetorna_ = new QPushButton(tr(backup ? kCancelBackup : kCancelRestore), this);
  btnRetorna_->setObjectName(QStringLiteral("btnRetorna"));
  btnTesta_ = new QPushButton(tr(kTest), this);
  btnTesta_->setObjectName(QStringLiteral("btnTesta"));
  stbHint_ = new QStatusBar(this);
  stbHint_->setObjectName(QStringLiteral("stbHint"));
  stbHint_->setSizeGripEnabled(false);

  auto* name = new QHBoxLayout;
  name->addWidget(edtNome_, 1);
  name->addWidget(btnProcurar_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnTesta_);
  buttons->addStretch();
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnRetorna_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTexto_);
  layout->addLayout(name);
  layout->addLayout(buttons);
  layout->addWidget(stbHint_);

  // Stores the name when the field loses focus or Return is pressed.
  connect(edtNome_, &QLineEdit::editingFinished, this, &TfrmBackup::saveName);
  connect(btnProcurar_, &QPushButton::clicked, this, &TfrmBackup::browse);
  connect(btnOk_, &QPushButton::clicked, this, &TfrmBackup::ok);
  connect(btnRetorna_, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnTesta_, &QPushButton::clicked, this, &TfrmBackup::test);
}

void TfrmBackup::readSettings()
{
  const core::TConfig& config = c_.dados.config();
  setArchiveName(mode_ == Mode::Backup ? config.lastBackupFile() : config.lastRestoreFile());
}

QString TfrmBackup::archiveName() const
{
  // Adds ".dvs" only when the name has no suffix and is not an existing folder: "copia" becomes
  // "copia.dvs", while "copia.zip" stays as it is. An empty name stays empty.
  QString name = edtNome_->text().trimmed();
  if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty() && !QFileInfo(name).isDir())
    name += QStringLiteral(".dvs");
  return name;
}

// Shown with the platform's separators.
void TfrmBackup::setArchiveName(const QString& name) { edtNome_->setText(QDir::toNativeSeparators(name)); }

void TfrmBackup::saveName()
{
  const QString name = archiveName();
  // An empty field never overwrites the stored name.
  if (name.isEmpty())
    return;
  if (mode_ == Mode::Backup)
    c_.dados.config().setLastBackupFile(name);
  else
    c_.dados.config().setLastRestoreFile(name);
}

void TfrmBackup::browse()
{
  const bool saving = mode_ == Mode::Backup;
  // In backup mode a save dialog is opened, in restore mode an open dialog, starting in the folder
  // of the current name.
  const QString chosen = c_.prompt.chooseFile(saving ? windowTitle() : tr(kOpenTitle),
                                              QFileInfo(archiveName()).absolutePath(), tr(kFilter), saving);
  if (chosen.isEmpty())
    return;
  setArchiveName(chosen);
  saveName();
}

bool TfrmBackup::event(QEvent* event)
{
  // Status tips of the child widgets arrive here and are shown in the dialog's own status bar,
  // then consumed.
  if (event->type() == QEvent::StatusTip) {
    stbHint_->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QDialog::event(event);
}

void TfrmBackup::ok()
{
  // The name is stored first, so it is remembered even when the operation fails.
  saveName();
  if (mode_ == Mode::Backup)
    backupNow(archiveName());
  else
    restoreNow(archiveName());
}

void TfrmBackup::backupNow(const QString& name)
{
  // On failure the service's reason replaces any old message and the window stays open.
  stbHint_->clearMessage();
  BackupService service(c_);
  if (!service.make(name, BackupService::Mode::Interactive)) {
    stbHint_->showMessage(service.statusText());
    return;
  }
  c_.prompt.information(windowTitle(), tr(kDone).arg(QDir::toNativeSeparators(name)));
  accept();
}

void TfrmBackup::restoreNow(const QString& name)
{
  // Stops without asking for confirmation when archiveExists() says no.
  if (!RestoreService::archiveExists(c_.prompt, name))
    return;
  // The archive file's modification time is shown to the user as the date of the backup.
  TfrmConfirma confirm(QDir::toNativeSeparators(name), QFileInfo(name).lastModified(), this);
  if (confirm.exec() != QDialog::Accepted)
    return;
  // The window stays shown but disabled while the restore runs.
  setEnabled(false);  // hidden, a modal dialog would leave its exec()
  // Kept in restored_, where takeRestore() in runRestoreCommand reads it after exec() returns.
  restored_ = RestoreService(c_).restore(name);
  setEnabled(true);
  if (restored_) {
    accept();
    return;
  }
  // A failed restore is logged, then the window closes as cancelled.
  c_.dados.log(QLatin1String(kLogRestoreFailed));
  reject();
}

void TfrmBackup::test()
{
  saveName();
  // Disabled while the test runs, so the buttons cannot start a second operation; the test's lines
  // go to the data log.
  setEnabled(false);
  ArchiveTest t(c_.prompt, c_.medium, c_.progress, [this](const QString& line) { c_.dados.log(line); });
  const bool sound = t.run(archiveName());
  setEnabled(true);
  // A sound archive closes the window as cancelled; a failed test leaves it open.
  if (sound)
    reject();
}

void TfrmBackup::setTestFirst()
{
  btnOk_->setDefault(false);
  // Without this, OK could become the default again whenever it takes focus.
  btnOk_->setAutoDefault(false);
  btnTesta_->setDefault(true);
}

void TfrmBackup::runBackupCommand(BackupContext context, QWidget* parent)
{
  // The window exists only while BackupCommand runs this lambda.
  BackupCommand(context).backup([&] {
    TfrmBackup w(Mode::Backup, context, parent);
    w.exec();
  });
}

void TfrmBackup::runTestCommand(BackupContext context, QWidget* parent)
{
  BackupCommand(context).backup([&] {
    TfrmBackup w(Mode::Backup, context, parent);
    w.setTestFirst();
    w.exec();
  });
}

bool TfrmBackup::runRestoreCommand(BackupContext context, BackupCommand::Hooks hooks, QWidget* parent)
{
  // The lambda gives null when the window is not accepted, otherwise the swap the window took;
  // restore() returns its own result.
  return BackupCommand(context, std::move(hooks)).restore([&]() -> std::unique_ptr<RestoreSwap> {
    TfrmBackup w(Mode::Restore, context, parent);
    if (w.exec() != QDialog::Accepted)
      return nullptr;
    return w.takeRestore();
  });
}

}  // namespace backup
