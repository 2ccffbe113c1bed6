#include "storage/linkrecords.h"

#include "storage/tmoddados.h"

#include <QCoreApplication>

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
  links.setNumber("CODPASTA", id.folder);
  links.setNumber("CODTRIB", id.court);
  links.setText("CHAVEPROC", id.key);
}

void setLinked(DataSet& links, const LawsuitId& id)
{
  links.setNumber("CODPASTAL", id.folder);
  links.setNumber("CODTRIBL", id.court);
  links.setText("CHAVEPROCL", id.key);
}

LawsuitId linkedOf(DataSet& links)
{
  return {links.integer("CODPASTAL"), links.integer("CODTRIBL"), links.text("CHAVEPROCL")};
}

}  // namespace

void LinkRecords::link(const LawsuitId& originating, const LawsuitId& derived)
{
  DataSet& l = d_.links();
  DataSet::KeepTag keep(l);
  l.selectTag(QStringLiteral("PRIMARYKEY"));
  try {
    l.append();
    setOwner(l, originating);
    l.setText("PAIFILHO", QStringLiteral("P"));
    setLinked(l, derived);
    l.post();
  } catch (const xbase::Error& e) {
    l.cancel();
    throw core::Error(tr(kLinkFailed).arg(QString::fromStdString(e.what())), QString::fromStdString(e.what()));
  }
  try {
    l.append();
    setOwner(l, derived);
    l.setText("PAIFILHO", QStringLiteral("F"));
    setLinked(l, originating);
    l.post();
  } catch (const xbase::Error& e) {
    l.cancel();
    if (l.seek(rowKey(originating, 'P')))  // no half pair
      l.remove();
    throw core::Error(tr(kLinkFailed).arg(QString::fromStdString(e.what())), QString::fromStdString(e.what()));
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
    throw core::Error(tr(role == 'P' ? kUnlinkDerived : kUnlinkOriginating).arg(QString::fromStdString(e.what())),
                      QString::fromStdString(e.what()));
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
    l.edit();
    setOwner(l, to);
    l.post();
    if (l.seek(rowKey(otherSide, opposite(role))) && linkedOf(l) == from) {
      l.edit();
      setLinked(l, to);
      l.post();
    } else {
      d_.log(QStringLiteral("Vínculos inconsistentes"));
    }
  }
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
