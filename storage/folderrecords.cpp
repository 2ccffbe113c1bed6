#include "storage/fieldnames.h"
#include "storage/folderrecords.h"

#include "storage/editscope.h"
#include "storage/tmoddados.h"

#include "core/keys.h"
#include "core/prompt.h"

#include <QCoreApplication>

namespace storage {

namespace {

const char* const kCaptionAttention = QT_TRANSLATE_NOOP("FolderRecords", "Atenção");
const char* const kCaptionNotDone = QT_TRANSLATE_NOOP("FolderRecords", "Operação não realizada");
const char* const kLimit = QT_TRANSLATE_NOOP(
    "FolderRecords", "Foi atingido o limite de pastas no sistema, a nova pasta não pode ser criada");
const char* const kExists = QT_TRANSLATE_NOOP("FolderRecords", "Já existe uma pasta cadastrada com este nome");
const char* const kAccessFailed = QT_TRANSLATE_NOOP("FolderRecords", "Falha no acesso ao banco de dados, Msg: %1");
const char* const kNameTooLong = QT_TRANSLATE_NOOP(
    "FolderRecords", "O nome da pasta pode ter no máximo %1 caracteres. Informe um nome mais curto.");

}  // namespace

int FolderRecords::folderCount()
{
  DataSet& p = d_.pasta();
  DataSet::KeepTag keep(p);
  p.selectTag(QString());
  int count = 0;
  for (bool ok = p.top(); ok && !p.eof(); ok = p.skip())
    ++count;
  return count;
}

QStringList FolderRecords::folderNames()
{
  DataSet& p = d_.pasta();
  DataSet::KeepTag keep(p);
  p.selectTag(QString());
  QStringList names;
  for (bool ok = p.top(); ok && !p.eof(); ok = p.skip())
    names << p.text(pasta::Nome);
  return names;
}

int FolderRecords::insertFolder(const QString& name)
{
  TmodDados::Busy busy(d_);
  if (name.size() > kMaxNameLength) {
    d_.prompt().warning(tr(kCaptionNotDone), tr(kNameTooLong).arg(kMaxNameLength));
    return -1;
  }
  DataSet& p = d_.pasta();
  int code = folderCount() + 1;
  {
    DataSet::KeepTag keep(p);
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    while (code <= kMaxCode && p.seekNumber(code))
      ++code;
  }
  if (code > kMaxCode) {
    d_.prompt().warning(tr(kCaptionAttention), tr(kLimit));
    return -1;
  }
  try {
    EditScope edit(p, QStringLiteral("Insere Pasta -> [") + QString::number(code) + QStringLiteral("] ") + name,
                   EditScope::Start::Append);
    p.setNumber(pasta::CodPasta, code);
    p.setText(pasta::Nome, name);
    edit.post();
  } catch (const xbase::Error& e) {
    const QString message = QString::fromStdString(e.what());
    if (e.kind() == xbase::ErrorKind::UniqueKey)
      d_.prompt().warning(tr(kCaptionAttention), tr(kExists));
    else
      d_.prompt().error(tr(kCaptionAttention), tr(kAccessFailed).arg(message));
    return -1;
  }
  return code;
}

QString FolderRecords::folderName(int code)
{
  DataSet& p = d_.pasta();
  DataSet::KeepTag keep(p);
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  return p.seekNumber(code) ? p.text(pasta::Nome) : QString();
}

int FolderRecords::folderCode(const QString& name)
{
  DataSet& p = d_.pasta();
  DataSet::KeepTag keep(p);
  p.selectTag(QStringLiteral("IXNOME"));
  return p.seek(core::indexUpper(name)) ? p.integer(pasta::CodPasta) : -1;
}

}  // namespace storage
