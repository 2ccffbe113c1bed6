// TableSwitch: replaces the files of one table (DBF, FPT, CDX) by a new set
// built beside them, so that a process killed at any moment, or a power
// loss, leaves either the whole old set or the whole new one. Pack and
// restructure go through it.
//
// The new set is built under staged names next to the table, the table
// file's name plus ".new." and the extension:
//
//   processo.dbf.new.dbf   processo.dbf.new.fpt   processo.dbf.new.cdx
//
// Once the set is complete, its files are synced and the switch record
// "<table file>.switch" (here "processo.dbf.switch") is written and synced,
// with the folder. It lists, relative to the table's folder, the renames
// and removals that make the new set the table's, one per line, fields
// separated by a tab:
//
//   xbase table switch 1
//   rename <TAB> processo.dbf.new.fpt <TAB> processo.fpt
//   rename <TAB> processo.dbf.new.cdx <TAB> processo.cdx
//   remove <TAB> processo.fpt          (an old file the new set has not)
//   rename <TAB> processo.dbf.new.dbf <TAB> processo.dbf
//   end
//
// The table file is renamed last; each rename replaces the old file in one
// step, so the old files go last. Then the folder is synced and the record
// removed.
//
// Recovery (recover(), at every open of the table): a record that ends with
// "end" means the new set was complete, so the steps still to do are done
// (a staged file still there was not renamed yet); a record cut short, or
// staged files without a record, are a set that was never switched, and
// they are removed. Recovery acts only when nobody has the table open: it
// takes the table's open-mode lock exclusively first, which the process
// building or switching a set holds on the old files and then on the new.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xbase {

class TableSwitch {
public:
  // The staged name of one file of the new set ("dbf", "fpt", "cdx").
  static std::string stagedPath(const std::string& dbfPath, std::string_view ext);
  // The switch record of the table.
  static std::string recordPath(const std::string& dbfPath);

  // Makes the staged set the table's: `staged` are the extensions the new
  // set has ("dbf" among them), `dropped` those of old files it has not
  // (removed). The caller holds the table's open-mode lock on the old files
  // and on the staged table file. Throws Error; when it throws before the
  // record is complete the old set is untouched, after that the next
  // recover() finishes the switch.
  static void commit(const std::string& dbfPath, const std::vector<std::string>& staged,
                     const std::vector<std::string>& dropped);

  // Removes the staged files (a build that failed). The caller holds the
  // table exclusively.
  static void discard(const std::string& dbfPath);

  // Finishes or rolls back a switch a killed process left; true when it did
  // something. Does nothing (false) while another process has the table
  // open, or when the folder cannot be written.
  static bool recover(const std::string& dbfPath);

private:
  struct Step {
    bool rename = false;
    std::string from;  // rename: staged name; remove: the file
    std::string to;
  };
  static bool readRecord(const std::string& path, std::vector<Step>& steps);
  static void apply(const std::string& folder, const std::vector<Step>& steps);
};

}  // namespace xbase
