/*
 * Tests an archive by extracting every block through TDescomprime while each block drives the
 * progress bar. It then checks that the mandatory files appeared and reports the outcome through
 * the prompt. Every thrown error ends in fail, which logs and warns.
 */
#include "backup/archivetest.h"

#include "backup/archiveerrors.h"
#include "backup/archiveprogress.h"
#include "backup/backupfiles.h"
#include "backup/tdescomprime.h"

#include "core/prompt.h"

#include <QCoreApplication>

namespace backup {

namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("ArchiveTest", "Atenção");
// Good news is not captioned as a warning.
const char* const kCaptionOk = QT_TRANSLATE_NOOP("ArchiveTest", "Testar cópia de segurança");
const char* const kOlderFormat = QT_TRANSLATE_NOOP(
    "ArchiveTest",
    "O teste de integridade só está disponível para cópias de segurança\r\ngeradas a partir da versão 3.05 do Pleitor.");
const char* const kProgress = QT_TRANSLATE_NOOP("ArchiveTest", "Verificando a cópia de segurança");
const char* const kOk = QT_TRANSLATE_NOOP("ArchiveTest", "Sua cópia de segurança está OK !");
const char* const kReadError =
    QT_TRANSLATE_NOOP("ArchiveTest", "Erro de leitura núm: %1, arq: %2. Cópia de segurança inválida");
const char* const kProblems = QT_TRANSLATE_NOOP("ArchiveTest", "Sua cópia de segurança apresentou problemas !");

}  // namespace

bool ArchiveTest::run(const QString& archivePath)
{
  try {
    TDescomprime reader(medium_, &prompt_);
    reader.open(archivePath);
    if (reader.format() != kFormatZlib) {
      prompt_.information(tr(kCaption), tr(kOlderFormat));
      return false;
    }
    ArchiveProgress progress(progress_, tr(kProgress));
    // The reader reports percentages of the current block. The lambda holds progress by reference,
    // so it is used only inside this scope.
    reader.setProgress([&progress](int percent) { progress.filePercent(percent); });
    QStringList names;
    BlockHeader block;
    files_ = 0;
    totalSize_ = 0;
    while (reader.nextBlock(block)) {
      progress.startFile(block.name);
      reader.extract();
      // files_ counts distinct names while totalSize_ adds every block, so a name stored twice
      // counts once but adds its size twice.
      if (!names.contains(block.name))
        ++files_;
      names << block.name;
      totalSize_ += qint64(block.size);
    }
    // Checked after the loop, so every block of an incomplete archive has already been extracted
    // before this throws.
    BackupFiles::requireMandatory(names);
  } catch (const EFileError& e) {
    fail(tr(kReadError).arg(e.code()).arg(e.path()), e.detail());
    return false;
  } catch (const core::Error& e) {
    fail(e.message(), e.detail());
    return false;
  } catch (const std::exception& e) {
    fail(tr(kProblems), QString::fromLocal8Bit(e.what()));
    return false;
  }
  prompt_.information(tr(kCaptionOk), tr(kOk));
  return true;
}

void ArchiveTest::fail(const QString& message, const QString& detail)
{
  // The detail is appended in parentheses only when it adds something. The user sees only the
  // message.
  if (log_)
    log_(detail.isEmpty() || detail == message ? message : message + QStringLiteral(" (") + detail + u')');
  prompt_.warning(tr(kCaption), message);
}

}  // namespace backup
