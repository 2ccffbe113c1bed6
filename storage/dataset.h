// DataSet: one table of the data module as the rest of the program sees it
// (the "cbd" + table components): the engine table with text converted
// between the stored code page 850 and QString at the field boundary, the
// table's events, and the change log written after every successful post or
// delete.
//
//   DataSet& p = dados.processo();
//   p.selectTag("PRIMARYKEY");
//   if (p.seek(id.indexKey())) {
//     dados.changeLog().setOrigin("...");
//     p.edit();
//     p.setText(processo::Nome, name);
//     p.post();            // change-log line, changed-since-backup setting
//   }
//
// Posts that the engine refuses raise xbase::Error (of kind UniqueKey for a
// duplicate key); the pending change stays so the caller can cancel (an
// EditScope does that). On PROCESSO, CLIENTES and AGENDA every failed post
// is also logged as "Ocorreu um erro no Post para " + component + " " +
// message. Windows bound to a table post with postInteractive(), which
// shows the duplicate-key message itself.
#pragma once

#include "storage/changelog.h"
#include "storage/lawsuitid.h"
#include "storage/tabledefinitions.h"

#include "xbase/table.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {
class Prompt;
}

namespace storage {

class DataSet {
  Q_DECLARE_TR_FUNCTIONS(DataSet)
public:
  // Text as the tables store it (code page 850) and back; readers that
  // walk a table's records directly use these too. A character the code
  // page lacks is stored as its closest text (StoredText::bestFit).
  static QString fromStored(std::string_view bytes);
  static std::string toStored(const QString& text);

  struct Events {
    // Before a post; false abandons it (the change stays pending).
    std::function<bool(DataSet&)> beforePost;
    // Before a delete; false abandons it.
    std::function<bool(DataSet&)> beforeDelete;
    // A setter changed a field's value (not while events are suspended).
    std::function<void(DataSet&, const char* field)> fieldChanged;
    // The position moved to a record.
    std::function<void(DataSet&)> afterScroll;
  };

  // Raised by a move while a pending change that a rule refused is still
  // there (the move does not happen; post again or cancel first).
  class Abandoned : public core::Error {
  public:
    using core::Error::Error;
  };

  // Suspends fieldChanged for the record operations that set key fields
  // themselves.
  class FieldEventsOff {
  public:
    explicit FieldEventsOff(DataSet& ds) : ds_(ds), was_(ds.fieldEvents_) { ds.fieldEvents_ = false; }
    ~FieldEventsOff() { ds_.fieldEvents_ = was_; }
    FieldEventsOff(const FieldEventsOff&) = delete;
    FieldEventsOff& operator=(const FieldEventsOff&) = delete;

  private:
    DataSet& ds_;
    bool was_;
  };

  // Puts the selected tag back when it goes out of scope (the position
  // stays where the work left it).
  class KeepTag {
  public:
    explicit KeepTag(DataSet& ds) : ds_(ds), tag_(ds.isOpen() ? ds.selectedTag() : QString()) {}
    ~KeepTag();
    KeepTag(const KeepTag&) = delete;
    KeepTag& operator=(const KeepTag&) = delete;

  private:
    DataSet& ds_;
    QString tag_;
  };

  DataSet(TableId id, ChangeLog& changeLog);
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  TableId id() const { return id_; }
  const TableSpec& spec() const { return *spec_; }
  QString componentName() const { return QLatin1String(spec_->componentName); }
  Events& events() { return events_; }
  // The change log every post and delete of this table writes to.
  ChangeLog& changeLog() const { return log_; }

  // ---- the table ------------------------------------------------------------
  bool isOpen() const { return table_.isOpen(); }
  void attach(xbase::Table&& table);
  // Posts nothing: a pending change is cancelled, then the files closed.
  void close();
  // The engine table; throws core::Error when the table is closed.
  xbase::Table& table();

  // ---- order and position ---------------------------------------------------
  // Moving (and selecting a tag) posts a pending change first, as the engine
  // does, but through post() so the table's rules and the change log apply.
  void selectTag(const QString& name);
  QString selectedTag() const;
  bool top();
  bool skip(int n = 1);
  bool go(uint32_t recno);
  // Seeks in the selected tag; true when a record with the key was found.
  bool seek(const QString& key, bool partial = false);
  bool seekNumber(double value);  // numeric tags (PASTA and CLIENTES PRIMARYKEY)
  bool eof() const { return table_.eof(); }
  uint32_t recno() const { return table_.recno(); }
  // Record numbers of every visible record whose key in `tag` starts with
  // `keyPrefix`, in tag order (a snapshot, so the records can be changed
  // while walking it). The selected tag is kept.
  std::vector<uint32_t> recordsWithKey(const QString& tag, const QString& keyPrefix);

  // ---- fields of the current record -----------------------------------------
  QString text(const char* field);      // right-trimmed
  int integer(const char* field);
  double number(const char* field);
  QDate date(const char* field);        // invalid when blank
  std::optional<bool> logical(const char* field);
  QString memo(const char* field);
  bool isBlank(const char* field);
  LawsuitId lawsuit();                  // CODPASTA, CODTRIB, CHAVEPROC

  void setText(const char* field, const QString& value);
  void setNumber(const char* field, double value);
  void setDate(const char* field, const QDate& value);  // invalid = blank
  void setLogical(const char* field, std::optional<bool> value);
  void setMemo(const char* field, const QString& value);
  void setBlank(const char* field);

  // ---- changes --------------------------------------------------------------
  xbase::Table::State state() const { return table_.isOpen() ? table_.state() : xbase::Table::State::Browse; }
  void append();
  void edit();
  // True when written; false when a before-post rule abandoned it or the
  // table drops duplicates and this one was dropped.
  bool post();
  // post(), showing "Não foi possível criar novo registro. Registro já
  // existente!" on a duplicate key (PROCESSO, CLIENTES, AGENDA) and
  // returning false instead of raising.
  bool postInteractive(core::Prompt& prompt);
  void cancel();
  // Deletes the current record; false when a before-delete rule abandoned it.
  bool remove();

private:
  void settle();
  void scrolled();
  void changed(const char* field, const QString& before);
  QString changeLine(const QString& origin);

  TableId id_;
  const TableSpec* spec_;
  ChangeLog& log_;
  xbase::Table table_;
  Events events_;
  bool fieldEvents_ = true;
};

}  // namespace storage
