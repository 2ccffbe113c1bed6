#include "storage/reorganisation.h"

#include "storage/integritycheck.h"
#include "storage/tmoddados.h"

#include "core/error.h"
#include "core/prompt.h"

#include <QCoreApplication>

namespace storage {

namespace {

const char* const kCaptionAttention = QT_TRANSLATE_NOOP("Reorganisation", "Atenção");
const char* const kOthersRunning = QT_TRANSLATE_NOOP(
    "Reorganisation", "Não foi possível reorganizar o Banco de Dados. Há mais de um usuário utilizando o Pleitor.");
const char* const kChecking = QT_TRANSLATE_NOOP("Reorganisation", "Verificando Integridade");
const char* const kReorganising = QT_TRANSLATE_NOOP("Reorganisation", "Reorganizando Banco de Dados");
const char* const kMending = QT_TRANSLATE_NOOP("Reorganisation", "Corrigindo Erros no Banco de Dados");
const char* const kErrorsFound = QT_TRANSLATE_NOOP("Reorganisation", "Foram ecnontrados Erros no banco de dados.");

}  // namespace

bool Reorganisation::run(ProgressReporter* progress)
{
  if (d_.services_.backup)
    d_.services_.backup(BackupKind::Reorganise);
  d_.closeAll();
  if (d_.sharedMode() && !d_.probeExclusive()) {
    d_.prompt().warning(tr(kCaptionAttention), tr(kOthersRunning));
    return false;
  }
  bool ok = true;
  try {
    if (progress)
      progress->setText(tr(kChecking));
    d_.setDefaultExclusive(true);
    const IntegrityReport report = d_.integrityCheck(progress);
    if (report.passed) {
      packAll(progress);
    } else {
      if (progress)
        progress->setText(tr(kMending));
      d_.log(QStringLiteral("Foram encontrados erros no banco de dados. Iniciando Recuperação."));
      d_.prompt().warning(tr(kCaptionAttention), tr(kErrorsFound));
      ok = d_.recover(progress);
    }
  } catch (const std::exception& e) {
    d_.log(QStringLiteral("Ocorreu um erro durante a Reorganização. ") + core::errorMessage(e));
    d_.closeAll();
    ok = false;
  }
  d_.setReorganising(false);
  if (progress) {
    progress->setValue(95);
    progress->finish();
  }
  d_.deleteIndexFiles();
  if (d_.sharedMode())
    d_.setDefaultExclusive(false);
  if (progress)
    progress->setValue(100);
  d_.releaseLock();
  return ok;
}

void Reorganisation::packAll(ProgressReporter* progress)
{
  d_.log(tr(kReorganising));
  if (progress)
    progress->setText(tr(kReorganising));
  d_.setReorganising(true);
  // The check released the lock; hold it again while the files are rewritten.
  QString reason;
  if (!d_.probeExclusive(&reason))
    throw core::Error(reason);
  static const std::pair<TableId, int> steps[] = {
      {TableId::Pasta, 5},         {TableId::Processo, 10}, {TableId::Links, 25},
      {TableId::Clientes, 30},     {TableId::ProcsCliente, 35}, {TableId::CCorrente, 40},
      {TableId::Agenda, 45},       {TableId::PushAux, 70},  {TableId::Recorte, 80}};
  for (const auto& [id, percent] : steps) {
    if (progress)
      progress->setValue(percent);
    IntegrityCheck::openRepairingIndex(d_, id);
    xbase::Table& t = d_.table(id).table();
    t.reindex();
    t.pack();
    d_.table(id).close();
  }
  d_.closeAll();
  if (progress)
    progress->setValue(90);
  d_.log(QStringLiteral("Reorganização Completa."));
}

}  // namespace storage
