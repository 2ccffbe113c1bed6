#include "storage/fieldnames.h"
#include "storage/linkrecords.h"

#include "storage/editscope.h"
#include "storage/tmoddados.h"

#include <QCoreApplication>
#include <QSet>

#include <exception>

namespace storage {

namespace {

const char* const kUnlinkDerived =
    QT_TRANSLATE_NOOP("LinkRecords", "Falha na retirada do vínculo com processo derivado. MSG: %1");
const char* const kUnlinkOriginating =
    QT_TRANSLATE_NOOP("LinkRecords", "Falha na retirada do vínculo com processo originário. MSG: %1");
const char* const kLinkFailed = QT_TRANSLATE_NOOP("LinkRecords", "Falha na criação do vínculo entre processos. MSG: %1");

QString rowKey(const LawsuitId& lawsuit, char role) { return lawsuit.indexKey() + QLatin1Char(role); }

char opposite(char role) { return role == 'P' ? 'F' : 'P'; }

void setOwner(DataSet& links, const LawsuitId& id)
{
  links.setNumber(links::CodPasta, id.folder);
  links.setNumber(links::CodTrib, id.court);
  links.setText(links::ChaveProc, id.key);
}

void setLinked(DataSet& links, const LawsuitId& id)
{
  links.setNumber(links::CodPastaL, id.folder);
  links.setNumber(links::CodTribL, id.court);
  links.setText(links::ChaveProcL, id.key);
}

LawsuitId linkedOf(DataSet& links)
{
  return {links.integer(links::CodPastaL), links.integer(links::CodTribL), links.text(links::ChaveProcL)};
}

}  // namespace

void LinkRecords::link(const LawsuitId& originating, const LawsuitId& derived)
{
  DataSet& l = d_.links();
  DataSet::KeepTag keep(l);
  l.selectTag(QStringLiteral("PRIMARYKEY"));
  try {
    EditScope edit(l, EditScope::Start::Append);
    setOwner(l, originating);
    l.setText(links::PaiFilho, QStringLiteral("P"));
    setLinked(l, derived);
    edit.post();
  } catch (const xbase::Error& e) {
    std::throw_with_nested(
        core::Error(tr(kLinkFailed).arg(QString::fromStdString(e.what())), QString::fromStdString(e.what())));
  }
  try {
    EditScope edit(l, EditScope::Start::Append);
    setOwner(l, derived);
    l.setText(links::PaiFilho, QStringLiteral("F"));
    setLinked(l, originating);
    edit.post();
  } catch (const xbase::Error& e) {
    if (l.seek(rowKey(originating, 'P')))  // no half pair
      l.remove();
    std::throw_with_nested(
        core::Error(tr(kLinkFailed).arg(QString::fromStdString(e.what())), QString::fromStdString(e.what())));
  }
}

std::optional<LawsuitId> LinkRecords::other(const LawsuitId& lawsuit, char role)
{
  DataSet& l = d_.links();
  DataSet::KeepTag keep(l);
  l.selectTag(QStringLiteral("PRIMARYKEY"));
  if (!l.seek(rowKey(lawsuit, role)))
    return std::nullopt;
  return linkedOf(l);
}

std::optional<LawsuitId> LinkRecords::derivedOf(const LawsuitId& lawsuit) { return other(lawsuit, 'P'); }

std::optional<LawsuitId> LinkRecords::originatingOf(const LawsuitId& lawsuit) { return other(lawsuit, 'F'); }

void LinkRecords::unlink(const LawsuitId& lawsuit, char role)
{
  DataSet& l = d_.links();
  DataSet::KeepTag keep(l);
  l.selectTag(QStringLiteral("PRIMARYKEY"));
  try {
    if (!l.seek(rowKey(lawsuit, role)))
      return;
    const LawsuitId otherSide = linkedOf(l);
    l.remove();
    if (l.seek(rowKey(otherSide, opposite(role))))
      l.remove();
  } catch (const std::exception& e) {
    l.cancel();
    std::throw_with_nested(
        core::Error(tr(role == 'P' ? kUnlinkDerived : kUnlinkOriginating).arg(QString::fromStdString(e.what())),
                    QString::fromStdString(e.what())));
  }
}

void LinkRecords::unlinkDerived(const LawsuitId& lawsuit) { unlink(lawsuit, 'P'); }

void LinkRecords::unlinkOriginating(const LawsuitId& lawsuit) { unlink(lawsuit, 'F'); }

void LinkRecords::rekey(const LawsuitId& from, const LawsuitId& to)
{
  DataSet& l = d_.links();
  DataSet::KeepTag keep(l);
  l.selectTag(QStringLiteral("PRIMARYKEY"));
  for (char role : {'P', 'F'}) {
    if (!l.seek(rowKey(from, role)))
      continue;
    const LawsuitId otherSide = linkedOf(l);
    {
      EditScope edit(l);
      setOwner(l, to);
      edit.post();
    }
    if (l.seek(rowKey(otherSide, opposite(role))) && linkedOf(l) == from) {
      EditScope edit(l);
      setLinked(l, to);
      edit.post();
    } else {
      d_.log(QStringLiteral("Vínculos inconsistentes"));
    }
  }
}

void LinkRecords::insertRow(const LawsuitId& owner, char mark, const LawsuitId& linked, const QString& origin)
{
  DataSet& l = d_.links();
  EditScope edit(l, origin, EditScope::Start::Append);
  setOwner(l, owner);
  l.setText(links::PaiFilho, QString(QLatin1Char(mark)));
  setLinked(l, linked);
  edit.post();
}

void LinkRecords::removeRow(const LawsuitId& owner, char mark)
{
  DataSet& l = d_.links();
  DataSet::KeepTag keep(l);
  l.selectTag(QStringLiteral("PRIMARYKEY"));
  if (l.seek(rowKey(owner, mark)))
    l.remove();
}

bool LinkRecords::chainReaches(const LawsuitId& start, char mark, const LawsuitId& target)
{
  const auto same = [](const LawsuitId& a, const LawsuitId& b) {
    return a.folder == b.folder && a.court == b.court && a.key.trimmed().toUpper() == b.key.trimmed().toUpper();
  };
  DataSet& l = d_.links();
  DataSet::KeepTag keep(l);
  l.selectTag(QStringLiteral("PRIMARYKEY"));
  QSet<QString> visited;
  LawsuitId current = start;
  while (!visited.contains(current.indexKey())) {
    visited.insert(current.indexKey());
    if (!l.seek(rowKey(current, mark)))
      return false;
    current = linkedOf(l);
    if (same(current, target))
      return true;
  }
  return false;  // a loop that does not pass through the target
}

void LinkRecords::removeFromChain(const LawsuitId& lawsuit)
{
  const std::optional<LawsuitId> derived = derivedOf(lawsuit);
  const std::optional<LawsuitId> originating = originatingOf(lawsuit);
  if (derived)
    unlinkDerived(lawsuit);
  if (originating)
    unlinkOriginating(lawsuit);
  if (derived && originating)
    link(*originating, *derived);
}

}  // namespace storage
