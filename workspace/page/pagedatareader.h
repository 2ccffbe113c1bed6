// PageDataReader: copies one lawsuit and everything its page shows out of
// the tables into a LawsuitPageData - the PROCESSO record and its memos,
// folder name, court names and page address, links, documents folder,
// client, clippings, summons and appointments. The only write is the one
// the page has always made: an empty documents folder is removed.
//
// Clipping, summons and appointment read errors are logged and end that
// source only.
#pragma once

#include "workspace/page/pagedata.h"

#include "storage/lawsuitid.h"

#include <QCoreApplication>

#include <functional>
#include <optional>

namespace storage {
class TmodDados;
}

namespace catalogue {
class CourtNames;
}
namespace workspace {


class PageDataReader {
  Q_DECLARE_TR_FUNCTIONS(PageDataReader)
public:
  struct Context {
    // True when the tree shows that number under a court of that name.
    std::function<bool(const QString& courtName, const QString& number)> inTree;
    bool treeHasSelection = true;
    QString backMemory;
    bool showAll = false;
  };

  PageDataReader(storage::TmodDados& dados, const catalogue::CourtNames& courts) : d_(dados), courts_(courts) {}

  // Empty when the lawsuit is not in PROCESSO.
  std::optional<LawsuitPageData> read(const storage::LawsuitId& lawsuit, const Context& context);

private:
  void readRecord(const storage::LawsuitId& id, LawsuitPageData& out);
  void readMemos(const storage::LawsuitId& id, const Context& context, LawsuitPageData& out);
  void readLinks(const storage::LawsuitId& id, LawsuitPageData& out);
  void readClient(const storage::LawsuitId& id, LawsuitPageData& out);
  void readClippings(const storage::LawsuitId& id, LawsuitPageData& out);
  void readSummons(const storage::LawsuitId& id, LawsuitPageData& out);
  void readAppointments(const storage::LawsuitId& id, LawsuitPageData& out);

  storage::TmodDados& d_;
  const catalogue::CourtNames& courts_;
};

}  // namespace workspace
