/*
 * Builds the court list's three columns (court name, then the updated and not-updated counts as
 * right-aligned text) and hands them to the generic row-table model, which shows one CourtRow per
 * row; the headers are translated once, when the model is constructed.
 */
#include "update/run/courtlistmodel.h"

#include <QCoreApplication>

namespace update {

namespace {

std::vector<core::RowTableModel<CourtRow>::Column> columns()
{
  const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
  return {
      {QCoreApplication::translate("CourtListModel", "Órgão"), [](const CourtRow& r) { return QVariant(r.name); }},
      {QCoreApplication::translate("CourtListModel", "Atualizados"),
       [](const CourtRow& r) { return QVariant(QString::number(r.updated)); }, number},
      {QCoreApplication::translate("CourtListModel", "Não atualizados"),
       [](const CourtRow& r) { return QVariant(QString::number(r.notUpdated)); }, number},
  };
}

}  // namespace

CourtListModel::CourtListModel(QObject* parent) : core::RowTableModel<CourtRow>(columns(), parent) {}

}  // namespace update
