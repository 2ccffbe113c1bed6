// The fixture installation for the workspace tests: installation-v1's data
// directory copied into a temporary program folder and its session opened,
// the six courts its lawsuits use, a page host that records what the tree
// asked it to show, and the main tree over all of it.
#pragma once

#include "storage/fieldnames.h"
#include "storage/tests/sessionfixture.h"

#include "catalogue/courtlist.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/treemodel.h"
#include "workspace/tree/treepagehost.h"

#include "storage/lawsuitrecords.h"
#include "storage/memoheader.h"

#include <QCoreApplication>

#include <functional>
#include <vector>

namespace workspace::test {

inline catalogue::CourtList fixtureCourts()
{
  catalogue::CourtList c;
  c.setCourt(7, QStringLiteral("Tribunal de Justiça de São Paulo"), QStringLiteral("TJSP"));
  c.setCourt(12, QStringLiteral("Tribunal Regional do Trabalho da 2ª Região"), QStringLiteral("TRTSP"));
  c.setCourt(20, QStringLiteral("Tribunal Regional Federal da 3ª Região"), QStringLiteral("TRF3"));
  c.setCourt(26, QStringLiteral("Tribunal de Justiça de Pernambuco"), QStringLiteral("TJPE"));
  c.setCourt(35, QStringLiteral("Tribunal Regional do Trabalho da 6ª Região"), QStringLiteral("TRTPE"));
  c.setCourt(101, QStringLiteral("Tribunal Regional Federal da 5ª Região"), QStringLiteral("TRF5"));
  c.setUrl(QStringLiteral("TJSP"), QStringLiteral("TJ"), QStringLiteral("https://esaj.example.org/cpopg?x=1&y=2"));
  return c;
}

class FixtureSession {
public:
  FixtureSession()
  {
    inst.copyData(QStringLiteral("installation-v1/dados"));
    inst.writeStructureFile();
    opened = inst.dados().openSession() == storage::TmodDados::OpenOutcome::Opened;
    inst.prompt.clear();
  }
  storage::TmodDados& dados() { return inst.dados(); }

  // A lawsuit record with its memo headers written straight into PROCESSO
  // (any folder and court).
  void addLawsuit(int folder, int court, const QString& key, bool seen = false)
  {
    storage::DataSet& p = dados().processo();
    p.append();
    p.setNumber(storage::processo::CodPasta, folder);
    p.setNumber(storage::processo::CodTrib, court);
    p.setText(storage::processo::ChaveProc, key);
    p.setLogical(storage::processo::Visto, seen);
    p.setLogical(storage::processo::Suspenso, false);
    const QString indexKey = storage::LawsuitId{folder, court, key}.indexKey();
    for (storage::MemoKind kind : storage::MemoHeader::kAll)
      p.setMemo(storage::MemoHeader::fieldName(kind), storage::MemoHeader::line(kind, indexKey));
    ASSERT_TRUE(p.post());
  }

  // Positions PROCESSO on the lawsuit; false when the table does not hold it.
  bool seekLawsuit(const storage::LawsuitId& id)
  {
    storage::DataSet& p = dados().processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    return p.seek(id.indexKey());
  }

  storage::test::Installation inst;
  catalogue::CourtList courts = fixtureCourts();
  bool opened = false;
};

// Records the page side's calls.
class RecordingPageHost : public TreePageHost {
public:
  void forgetSituation() override { calls.push_back(QStringLiteral("forget")); }
  void showHomePage() override { calls.push_back(QStringLiteral("home")); }
  void clearPage() override { calls.push_back(QStringLiteral("clear")); }
  void setPrintEnabled(bool enabled) override { printEnabled = enabled; }
  bool highlightWanted() const override { return false; }
  void showLawsuitPage(const storage::LawsuitId& lawsuit, bool) override
  {
    shown.push_back(lawsuit);
    calls.push_back(QStringLiteral("page"));
    if (onShow)
      onShow(lawsuit);
  }

  void showGroupPage(int folder, int court, const QString& title, const QString&) override
  {
    calls.push_back(QStringLiteral("group %1 %2 ").arg(folder).arg(court) + title);
  }

  std::vector<QString> calls;
  std::vector<storage::LawsuitId> shown;
  bool printEnabled = false;
  std::function<void(const storage::LawsuitId&)> onShow;
};

// The fixture session with the main tree's model and controller over it,
// for tests without widgets (it makes its own QCoreApplication). The tree
// is empty until recarregaArvore().
struct FixtureTree {
  int argc = 0;
  QCoreApplication app{argc, nullptr};
  FixtureSession fx;
  TreeModel model;
  RecordingPageHost page;
  LawsuitTreeController tree{fx.dados(), model, fx.courts, fx.inst.prompt, page};
};

}  // namespace workspace::test
