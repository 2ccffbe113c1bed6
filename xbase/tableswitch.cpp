#include "xbase/tableswitch.h"

#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/tablelock.h"
#include "xbase/tablemaintenance.h"

#include <optional>

namespace xbase {

namespace {

constexpr std::string_view kHeaderLine = "xbase table switch 1";
constexpr std::string_view kEndLine = "end";
constexpr const char* kExtensions[] = {"dbf", "fpt", "cdx"};

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void syncFolder(const std::string& folder) { File::syncDirectory(folder.empty() ? "." : folder); }

}  // namespace

std::string TableSwitch::stagedPath(const std::string& dbfPath, std::string_view ext) {
  return dbfPath + ".new." + std::string(ext);
}

std::string TableSwitch::recordPath(const std::string& dbfPath) { return dbfPath + ".switch"; }

void TableSwitch::commit(const std::string& dbfPath, const std::vector<std::string>& staged,
                         const std::vector<std::string>& dropped) {
  const std::string folder = folderOf(dbfPath);
  std::vector<Step> steps;
  bool hasTable = false;
  for (const std::string& ext : staged) {
    if (ext == "dbf") {
      hasTable = true;
      continue;
    }
    steps.push_back({true, nameOf(stagedPath(dbfPath, ext)), nameOf(tableSiblingPath(dbfPath, ext))});
  }
  for (const std::string& ext : dropped) {
    const std::string old = tableSiblingPath(dbfPath, ext);
    if (File::exists(old)) steps.push_back({false, nameOf(old), {}});
  }
  if (hasTable) steps.push_back({true, nameOf(stagedPath(dbfPath, "dbf")), nameOf(dbfPath)});

  // The new set reaches the disk before anything points at it.
  for (const std::string& ext : staged) File::open(stagedPath(dbfPath, ext), File::Mode::ReadWrite).sync();
  std::string text(kHeaderLine);
  text += '\n';
  for (const Step& s : steps)
    text += s.rename ? "rename\t" + s.from + "\t" + s.to + "\n" : "remove\t" + s.from + "\n";
  text += kEndLine;
  text += '\n';
  {
    File record = File::create(recordPath(dbfPath));
    record.writeAt(0, text.data(), text.size());
    record.sync();
  }
  syncFolder(folder);
  apply(folder, steps);
  File::remove(recordPath(dbfPath));
  syncFolder(folder);
}

void TableSwitch::apply(const std::string& folder, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (!File::exists(folder + s.from)) continue;  // done before the interruption
    if (s.rename)
      File::rename(folder + s.from, folder + s.to);
    else
      File::remove(folder + s.from);
  }
  syncFolder(folder);
}

void TableSwitch::discard(const std::string& dbfPath) {
  bool removed = false;
  for (const char* ext : kExtensions) {
    const std::string staged = stagedPath(dbfPath, ext);
    if (File::exists(staged)) {
      File::remove(staged);
      removed = true;
    }
  }
  if (File::exists(recordPath(dbfPath))) {
    File::remove(recordPath(dbfPath));
    removed = true;
  }
  if (removed) syncFolder(folderOf(dbfPath));
}

bool TableSwitch::readRecord(const std::string& path, std::vector<Step>& steps) {
  std::string text;
  {
    File f = File::open(path, File::Mode::ReadOnly);
    const uint64_t size = f.size();
    if (size > (1u << 16)) return false;
    text.resize(size_t(size));
    text.resize(f.readAt(0, text.data(), text.size()));
  }
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) return false;  // cut short
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  if (lines.size() < 2 || lines.front() != kHeaderLine || lines.back() != kEndLine) return false;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& l = lines[i];
    const size_t t1 = l.find('\t');
    if (t1 == std::string::npos) return false;
    const std::string verb = l.substr(0, t1);
    const size_t t2 = l.find('\t', t1 + 1);
    Step s;
    s.rename = verb == "rename";
    if (s.rename) {
      if (t2 == std::string::npos) return false;
      s.from = l.substr(t1 + 1, t2 - t1 - 1);
      s.to = l.substr(t2 + 1);
    } else if (verb == "remove" && t2 == std::string::npos) {
      s.from = l.substr(t1 + 1);
    } else {
      return false;
    }
    // Only plain names inside the table's folder.
    for (const std::string* n : {&s.from, &s.to})
      if (n->find('/') != std::string::npos || *n == "." || *n == "..") return false;
    if (s.from.empty() || (s.rename && s.to.empty())) return false;
    steps.push_back(std::move(s));
  }
  return true;
}

bool TableSwitch::recover(const std::string& dbfPath) {
  const std::string record = recordPath(dbfPath);
  bool leftOver = File::exists(record);
  for (const char* ext : kExtensions) leftOver = leftOver || File::exists(stagedPath(dbfPath, ext));
  if (!leftOver) return false;
  try {
    // Nobody may have the table open: a process building or switching a
    // set holds its open-mode lock.
    std::optional<File> table;
    if (File::exists(dbfPath)) {
      table.emplace(File::open(dbfPath, File::Mode::ReadWrite));
      if (!table->tryLock(LockScheme::kOpenMode, 1, true, 1, 0)) return false;
    }
    std::vector<Step> steps;
    if (File::exists(record) && readRecord(record, steps))
      apply(folderOf(dbfPath), steps);
    discard(dbfPath);  // a set never switched, and the record (the folder synced when it removed any)
    return true;
  } catch (const Error&) {
    return false;  // a read-only folder or medium: the files stay as they are
  }
}

}  // namespace xbase
