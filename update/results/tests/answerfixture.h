// A copy of an existing installation opened with a fixed clock, and the
// result writer on it with hooks that record what the run would be told:
// the lawsuits taken off the queue and the occurrence-list lines.
#pragma once

#include "agenda/tests/clockedinstallation.h"

#include "update/results/resultwriter.h"
#include "update/results/tramitalines.h"
#include "update/robot/robotanswer.h"

#include "storage/fieldnames.h"

#include "core/error.h"
#include "core/keys.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace update::test {

struct LawsuitRef {
  int folder;
  int court;
  QString key;
  QString indexKey() const { return core::lawsuitIndexKey(folder, court, key); }
};

// Lawsuits of the installation used by the tests.
// 8 history entries (27/12/2023 09:51 "Mero expediente" down to 18/11/2023),
// queried 09/01/2024, seen, no hearing, empty OUTROS.
inline const LawsuitRef kPlain{2, 26, QStringLiteral("PJ.4494018-54.2009.8.17.0990")};
// Next hearing 21/03/2024 10:30 with its agenda entry "Audiência: Conciliação".
inline const LawsuitRef kHearing{3, 26, QStringLiteral("NJ.6130221-96.2012.8.17.0810")};
// Never queried; stored with a lower-case query type.
inline const LawsuitRef kNeverQueried{1, 12, QStringLiteral("nj.4374252-05.2019.5.02.0382")};
// Queried before (08/01/2024); stored with a lower-case query type.
inline const LawsuitRef kQueried{1, 35, QStringLiteral("pj.0618749-39.2010.5.06.0142")};

inline const QDateTime kNow(QDate(2024, 1, 15), QTime(10, 0, 0));

class AnswerFixture : public storage::test::ClockedInstallation {
protected:
  AnswerFixture() : ClockedInstallation(kNow) {}

  void SetUp() override
  {
    ClockedInstallation::SetUp();
    if (HasFatalFailure())
      return;
    ResultHooks hooks;
    hooks.dequeue = [this](int folder, int court, const QString& key) {
      dequeued.append(core::queueKey(court, folder, key));
      return true;
    };
    hooks.addOccurrence = [this](const QString& primaryKey, const QString& message) {
      occurrences.append(primaryKey + u'=' + message);
    };
    hooks.courtCode = [](const QString& shortName) {
      return shortName == QLatin1String("TJPE") ? 26 : shortName == QLatin1String("TRF5") ? 101 : -1;
    };
    writer = std::make_unique<ResultWriter>(d(), std::move(hooks));
  }

  storage::DataSet& p() { return d().processo(); }

  // Positions PROCESSO on the lawsuit.
  void seek(const LawsuitRef& l)
  {
    p().selectTag(QStringLiteral("PRIMARYKEY"));
    ASSERT_TRUE(p().seek(l.indexKey())) << l.key.toStdString();
  }
  QString text(const LawsuitRef& l, const char* field)
  {
    seek(l);
    return p().text(field);
  }
  QDate date(const LawsuitRef& l, const char* field)
  {
    seek(l);
    return p().date(field);
  }
  std::optional<bool> logical(const LawsuitRef& l, const char* field)
  {
    seek(l);
    return p().logical(field);
  }
  QStringList memoLines(const LawsuitRef& l, const char* field)
  {
    seek(l);
    return TramitaLines::split(p().memo(field));
  }
  void setFields(const LawsuitRef& l, const std::function<void(storage::DataSet&)>& change)
  {
    seek(l);
    p().edit();
    change(p());
    ASSERT_TRUE(p().post());
  }

  // The lawsuit's automatic hearing entry: DATA, HORA, COMPROMISS; empty
  // when it has none.
  QStringList hearingEntry(const LawsuitRef& l)
  {
    storage::DataSet& a = d().agenda();
    const auto rows = a.recordsWithKey(QStringLiteral("IXPROCESSO"), l.indexKey() + u'*');
    if (rows.empty())
      return {};
    EXPECT_EQ(rows.size(), 1u);
    a.go(rows.front());
    return {a.date(storage::agenda::Data).toString(QStringLiteral("dd/MM/yyyy")), a.text(storage::agenda::Hora),
            a.text(storage::agenda::Compromiss)};
  }

  bool logHas(const QString& part) const { return inst.logHas(part); }

  // The payload of an "R" line read as the robot channel reads it, then
  // written: a payload that cannot be read comes back Failed with the reason
  // the run is given, and reaches no writer.
  RobotAnswerOutcome apply(const QString& payload)
  {
    RobotAnswer answer;
    try {
      answer = RobotAnswer::read(payload);
    } catch (const core::Error& e) {
      RobotAnswerOutcome refused;
      refused.errorText = e.message();
      return refused;
    }
    return writer->applyRobotAnswer(answer);
  }

  QStringList dequeued;
  QStringList occurrences;
  std::unique_ptr<ResultWriter> writer;
};

// {"resposta": {"pedido": {...}, ...fields}} for a lawsuit.
inline QString robotPayload(const LawsuitRef& l, const QString& queryType, QJsonObject fields)
{
  const QString number = l.key.mid(l.key.indexOf(u'.') + 1);
  fields.insert(QStringLiteral("pedido"), QJsonObject{{QStringLiteral("idOrgao"), l.court},
                                                      {QStringLiteral("codPasta"), l.folder},
                                                      {QStringLiteral("tipoProcesso"), queryType},
                                                      {QStringLiteral("numeroProcesso"), number}});
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{QStringLiteral("resposta"), fields}}).toJson(QJsonDocument::Compact));
}

inline QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }
inline QJsonObject json(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

}  // namespace update::test
