// RowTableModel: a read-only table model over a list of plain rows, the
// base of the program's lists (the update run's courts, and the agenda,
// client and clipping lists). A list declares its columns once, each with
// its header and how a row shows in it; the window shows the model in a
// standard view.
//
//   RowTableModel<CourtRow> model({
//       {tr("Órgão"), [](const CourtRow& r) { return QVariant(r.name); }},
//       {tr("Atualizados"), [](const CourtRow& r) { return QVariant(r.updated); }}});
//   model.setRows(rows);   // rows kept, changed cells signalled
//
// setRows() keeps the rows the new list shares with the old one by position:
// those rows are reported as changed, rows past the new end are removed and
// new rows appended, so a view keeps its selection and scroll position while
// a running list refreshes.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace core {

template <typename Row>
class RowTableModel : public QAbstractTableModel {
public:
  struct Column {
    QString header;
    std::function<QVariant(const Row&)> display;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  };

  explicit RowTableModel(std::vector<Column> columns, QObject* parent = nullptr)
      : QAbstractTableModel(parent), columns_(std::move(columns))
  {
  }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override
  {
    return parent.isValid() ? 0 : int(columns_.size());
  }

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
  {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
      return {};
    const Column& column = columns_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
      return column.display(rows_[index.row()]);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(column.alignment);
    default:
      return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
  {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(columns_.size()))
      return columns_[size_t(section)].header;
    return QAbstractTableModel::headerData(section, orientation, role);
  }

  const QList<Row>& rows() const { return rows_; }
  const Row& row(int i) const { return rows_.at(i); }

  void setRows(QList<Row> rows)
  {
    const int kept = int(std::min(rows.size(), rows_.size()));
    if (rows_.size() > rows.size()) {
      beginRemoveRows({}, int(rows.size()), int(rows_.size()) - 1);
      rows_.resize(rows.size());
      endRemoveRows();
    }
    for (int i = 0; i < kept; ++i)
      rows_[i] = rows[i];
    if (kept > 0 && !columns_.empty())
      emit dataChanged(index(0, 0), index(kept - 1, int(columns_.size()) - 1), {Qt::DisplayRole});
    if (rows.size() > kept) {
      beginInsertRows({}, kept, int(rows.size()) - 1);
      for (qsizetype i = kept; i < rows.size(); ++i)
        rows_.append(std::move(rows[i]));
      endInsertRows();
    }
  }

private:
  std::vector<Column> columns_;
  QList<Row> rows_;
};

}  // namespace core
