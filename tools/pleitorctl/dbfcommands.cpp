/*
 * Runs the "dbf" subcommands of the admin program against one xBase table file, writing results to
 * out_ and complaints to err_. run() picks a subcommand by name and exact argument count, and
 * turns an xbase::Error into exit code 1. info, dump, keys and check open the table read-only,
 * reindex uses default options, and pack opens it exclusively. Field values, memo texts, keys and
 * tag expressions pass through shown(). It converts them from CP850 to UTF-8 and escapes them, so
 * each record or key prints as one tab-separated line.
 */
#include "dbfcommands.h"

#include <cstdio>

#include "xbase/codepage.h"
#include "xbase/dbfvalue.h"
#include "xbase/keycodec.h"
#include "xbase/table.h"

namespace pleitorctl {

namespace {

using xbase::CodePage;
using xbase::DbfValue;
using xbase::Table;
using xbase::TableOptions;

// UTF-8 text with backslash, CR, LF and TAB escaped, so a value is one field
// of one line.
std::string shown(std::string_view cp850) {
  std::string utf8 = CodePage::cp850ToUtf8(cp850);
  std::string out;
  out.reserve(utf8.size());
  // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so only the four ASCII characters
  // change: a value "a<TAB>b" prints as "a\tb".
  for (char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

std::string hexByte(unsigned v) {
  char b[8];
  // Two upper-case hex digits after the prefix: 3 gives "0x03".
  std::snprintf(b, sizeof b, "0x%02X", v);
  return b;
}

Table openForReading(const std::string& path) {
  TableOptions o;
  o.readOnly = true;
  return Table::open(path, o);
}

}  // namespace

void DbfCommands::usage(std::ostream& os) {
  os << "usage: pleitorctl dbf info FILE\n"
        "       pleitorctl dbf dump FILE [--deleted]\n"
        "       pleitorctl dbf keys FILE TAG\n"
        "       pleitorctl dbf check FILE\n"
        "       pleitorctl dbf reindex FILE\n"
        "       pleitorctl dbf pack FILE\n";
}

int DbfCommands::run(const std::vector<std::string>& args) {
  // Fewer than two words leave no subcommand and file to act on.
  if (args.size() < 2) {
    usage(err_);
    return 2;
  }
  const std::string& cmd = args[0];
  const std::string& path = args[1];
  try {
    // Each subcommand needs its exact argument count; anything else, unknown names included, falls
    // through to usage and exit 2.
    if (cmd == "info" && args.size() == 2) return info(path);
    if (cmd == "dump" && args.size() == 2) return dump(path, false);
    if (cmd == "dump" && args.size() == 3 && args[2] == "--deleted") return dump(path, true);
    if (cmd == "keys" && args.size() == 3) return keys(path, args[2]);
    if (cmd == "check" && args.size() == 2) return check(path);
    if (cmd == "reindex" && args.size() == 2) return reindex(path);
    if (cmd == "pack" && args.size() == 2) return pack(path);
  } catch (const xbase::Error& e) {
    err_ << "pleitorctl: " << e.what() << "\n";
    return 1;
  }
  usage(err_);
  return 2;
}

int DbfCommands::info(const std::string& path) {
  Table t = openForReading(path);
  const auto& h = t.header();
  out_ << "file: " << path << "\n";
  out_ << "version: " << hexByte(h.version) << "\n";
  out_ << "records: " << t.recordCount() << "\n";
  out_ << "header length: " << h.headerLength << "\n";
  out_ << "record length: " << h.recordLength << "\n";
  out_ << "table flags: " << hexByte(h.tableFlags) << "\n";
  out_ << "code page mark: " << hexByte(h.codePage) << "\n";
  out_ << "fields: " << h.fields.size() << "\n";
  for (const auto& f : h.fields)
    out_ << "  " << f.name << " " << f.type << " " << f.length << " " << f.decimals << "\n";
  out_ << "memo block size: " << t.memoBlockSize() << "\n";
  auto tags = t.tags();
  out_ << "tags: " << tags.size() << "\n";
  for (const auto& tag : tags)
    out_ << "  " << tag.name << "\texpression=" << shown(tag.expression) << "\tfilter=" << shown(tag.filter)
         << "\tunique=" << (tag.unique ? "yes" : "no") << "\tdescending=" << (tag.descending ? "yes" : "no")
         << "\n";
  return 0;
}

int DbfCommands::dump(const std::string& path, bool withDeleted) {
  Table t = openForReading(path);
  const auto& h = t.header();
  const auto& fields = t.fields();
  std::string line;
  const uint32_t count = t.recordCount();
  // Record numbers start at 1; go() makes record r current for record() and memo().
  for (uint32_t r = 1; r <= count; ++r) {
    t.go(r);
    const char* rec = t.record();
    // The first byte of a record is its deletion mark.
    const bool deleted = rec[0] == '*';
    if (deleted && !withDeleted) continue;
    line = std::to_string(r);
    // A '*' after the number marks a deleted record, as in "7*\tNAME=X".
    if (deleted) line += '*';
    for (size_t i = 0; i < fields.size(); ++i) {
      const auto& f = fields[i];
      // System fields are left out of the dump.
      if (f.isSystem()) continue;
      line += '\t';
      line += f.name;
      line += '=';
      // Memo fields are read by field index; all other fields are formatted from the raw record
      // bytes.
      if (f.isMemo()) line += shown(t.memo(i));
      else line += shown(DbfValue::display(h, f, rec));
    }
    line += '\n';
    out_ << line;
  }
  return 0;
}

int DbfCommands::keys(const std::string& path, const std::string& tag) {
  Table t = openForReading(path);
  std::string upper = tag;
  // Tag names are compared in upper case, changing ASCII letters only: "cod" looks for "COD".
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  // The tag's key type is needed to display its keys; 'C' is kept only until a tag is found.
  char type = 'C';
  bool found = false;
  for (const auto& info : t.tags())
    if (info.name == upper) {
      type = info.keyType;
      found = true;
    }
  // Thrown rather than returned, so run() reports it with exit code 1.
  if (!found) throw xbase::Error(xbase::ErrorKind::NotFound, "Tag " + tag + " not found in " + path);
  std::string line;
  t.forEachEntry(tag, [&](uint32_t recno, std::string_view key) {
    line = std::to_string(recno);
    line += '\t';
    // Keys are raw bytes; displayKey renders them by key type before they are escaped.
    line += shown(xbase::displayKey(type, reinterpret_cast<const uint8_t*>(key.data()), key.size()));
    line += '\n';
    out_ << line;
  });
  return 0;
}

int DbfCommands::check(const std::string& path) {
  std::vector<std::string> problems;
  try {
    // An open failure counts as one problem, so the command still prints it and exits 1 instead of
    // going through run's handler.
    Table t = openForReading(path);
    problems = t.check();
  } catch (const xbase::Error& e) {
    problems.push_back(e.what());
  }
  for (const auto& p : problems) out_ << p << "\n";
  // 0 only when no problem was found.
  return problems.empty() ? 0 : 1;
}

int DbfCommands::reindex(const std::string& path) {
  // Default options, not read-only, because the indexes are rewritten.
  Table t = Table::open(path);
  t.reindex();
  const size_t tags = t.tags().size();
  const uint32_t records = t.recordCount();
  // The counts are read before the table is closed.
  t.close();
  out_ << "reindexed " << tags << " tags over " << records << " records\n";
  return 0;
}

int DbfCommands::pack(const std::string& path) {
  TableOptions o;
  // Packing needs the table to itself.
  o.exclusive = true;
  Table t = Table::open(path, o);
  // Before minus after is the number of records the pack removed.
  const uint32_t before = t.recordCount();
  t.pack();
  const uint32_t after = t.recordCount();
  t.close();
  out_ << "packed: " << before << " records before, " << after << " after\n";
  return 0;
}

}  // namespace pleitorctl
