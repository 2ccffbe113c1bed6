// Whole-table operations of the table layer: creating the files of a new
// table, rebuilding the index, packing, replacing the index with new tags,
// and restructuring a table to a new definition (the data-dictionary
// facility). Table's public members delegate here.
//
// Invariants:
//  (1) After reindex, pack and createIndex every tag holds exactly the
//      entries its expressions give for the records (unique tags: the first
//      record of each key).
//  (2) pack and restructure build the new table, memo and index files
//      beside the old ones and switch them in whole (TableSwitch): a process
//      killed at any moment leaves the old set or the new one, and the next
//      open finishes or rolls back the switch. The old files stay open and
//      locked until the new table file, locked in turn, has their place.
#pragma once

#include <string>
#include <vector>

#include "xbase/cdxfile.h"
#include "xbase/table.h"

namespace xbase {

class TableMaintenance {
public:
  static void createFiles(const std::string& path, const TableDef& def);
  static void reindex(Table& t);
  static void pack(Table& t, bool compactMemos);
  static void createIndex(Table& t, const std::vector<TagDef>& tags);
  static Table::StructureDiff compare(const std::string& path, const TableDef& def);
  static void restructure(const std::string& path, const TableDef& def);

  // The CDX tag definitions for `tags` on a table with these fields (key
  // types and lengths from the compiled expressions). Throws Error on an
  // invalid expression.
  static std::vector<CdxTagDef> cdxDefs(const std::vector<TagDef>& tags,
                                        const std::vector<DbfField>& fields);

private:
  static void buildAll(Table& t);
};

// Shared with table.cpp.
std::string tableSiblingPath(const std::string& dbfPath, std::string_view extLower);
bool isNotDeletedFilter(std::string_view text);

}  // namespace xbase
