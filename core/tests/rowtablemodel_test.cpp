#include "core/models/rowtablemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Row {
  QString name;
  int count = 0;
};

core::RowTableModel<Row>* makeModel(QObject* parent)
{
  return new core::RowTableModel<Row>({{QStringLiteral("Nome"), [](const Row& r) { return QVariant(r.name); }},
                                       {QStringLiteral("Qtd"), [](const Row& r) { return QVariant(r.count); },
                                        Qt::AlignRight | Qt::AlignVCenter}},
                                      parent);
}

QList<Row> rows(int n, int base = 0)
{
  QList<Row> out;
  for (int i = 0; i < n; ++i)
    out.append({QStringLiteral("r%1").arg(base + i), base + i});
  return out;
}

}  // namespace

// Refreshing a list keeps shared rows in place (changed, not reset) and
// reports exactly the rows added or removed, which a view relies on to keep
// its selection.
TEST(RowTableModel, SetRowsReportsOnlyWhatChanged)
{
  struct Case {
    int before;
    int after;
    int inserted;  // rows announced as inserted
    int removed;   // rows announced as removed
    int changed;   // dataChanged signals
  };
  const Case cases[] = {
      {0, 3, 3, 0, 0}, {3, 3, 0, 0, 1}, {3, 5, 2, 0, 1}, {5, 2, 0, 3, 1}, {4, 0, 0, 4, 0}, {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    QObject owner;
    auto* model = makeModel(&owner);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model->setRows(rows(c.before));
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    model->setRows(rows(c.after, 100));

    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
    ASSERT_EQ(model->rowCount(), c.after);
    int insertedRows = 0;
    for (const QList<QVariant>& args : inserted)
      insertedRows += args[2].toInt() - args[1].toInt() + 1;
    int removedRows = 0;
    for (const QList<QVariant>& args : removed)
      removedRows += args[2].toInt() - args[1].toInt() + 1;
    EXPECT_EQ(insertedRows, c.inserted);
    EXPECT_EQ(removedRows, c.removed);
    EXPECT_EQ(changed.size(), c.changed);
    for (int i = 0; i < c.after; ++i) {
      EXPECT_EQ(model->index(i, 0).data().toString(), QStringLiteral("r%1").arg(100 + i));
      EXPECT_EQ(model->index(i, 1).data().toInt(), 100 + i);
    }
  }
}

TEST(RowTableModel, HeadersAlignmentAndOutOfRange)
{
  QObject owner;
  auto* model = makeModel(&owner);
  model->setRows(rows(2));
  EXPECT_EQ(model->columnCount(), 2);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Qtd"));
  EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_FALSE(model->index(2, 0).data().isValid());
  EXPECT_FALSE(model->index(0, 2).data().isValid());
  EXPECT_EQ(model->rowCount(model->index(0, 0)), 0);
}
