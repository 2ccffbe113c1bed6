// Compound index file: header, tag directory, tag headers and the entry
// operations that route to each tag's tree (layout in cdxfile.h).
#include "xbase/cdxfile.h"

#include "xbase/cdxnode.h"
#include "xbase/cdxpagestore.h"
#include "xbase/cdxtree.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <unordered_set>

namespace xbase {

using namespace cdx;

namespace {

constexpr uint16_t kDirectoryKeyLength = 10;
constexpr uint8_t kCompoundOptions = 0xE0;
constexpr uint8_t kTagOptions = 0x60;
constexpr uint8_t kOptUnique = 0x01;
constexpr uint8_t kOptFor = 0x08;
constexpr size_t kPoolSize = 512;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string directoryKey(std::string_view name) {
  std::string k = upper(name);
  k.resize(kDirectoryKeyLength, ' ');
  return k;
}

// Writes a 1024-byte tree header (compound header or tag header).
void writeHeader(uint8_t* first, uint8_t* second, uint32_t root, uint16_t keyLength,
                 uint8_t options, bool descending, const std::string& keyExpr,
                 const std::string& forExpr) {
  std::memset(first, 0, kPageSize);
  std::memset(second, 0, kPageSize);
  put32(first, root);
  put16(first + 12, keyLength);
  first[14] = options;
  first[15] = 1;
  put16(first + 502, descending ? 1 : 0);
  const uint16_t keyLen = uint16_t(keyExpr.size() + 1);
  put16(first + 504, keyLen);
  put16(first + 506, uint16_t(forExpr.size() + 1));
  put16(first + 510, keyLen);
  std::memcpy(second, keyExpr.data(), keyExpr.size());
  std::memcpy(second + keyLen, forExpr.data(), forExpr.size());
}

void validateDef(const CdxTagDef& def) {
  const std::string& n = def.name;
  bool okName = !n.empty() && n.size() <= kDirectoryKeyLength &&
                (std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_');
  for (char c : n) okName = okName && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!okName) throw Error(ErrorKind::InvalidArgument, "Invalid tag name \"" + n + "\"");
  if (def.keyLength < 1 || def.keyLength > CdxFile::kMaxKeyLength) {
    throw Error(ErrorKind::InvalidArgument, "Tag " + n + ": key length " + std::to_string(def.keyLength) +
                " outside 1.." + std::to_string(CdxFile::kMaxKeyLength));
  }
  if (def.keyType != CdxKeyType::Character && def.keyType != CdxKeyType::Logical &&
      def.keyLength != 8) {
    throw Error(ErrorKind::InvalidArgument, "Tag " + n + ": numeric and date keys are 8 bytes long");
  }
  if (def.keyExpr.empty() || def.keyExpr.size() + def.forExpr.size() + 2 > kPoolSize ||
      def.keyExpr.find('\0') != std::string::npos ||
      def.forExpr.find('\0') != std::string::npos) {
    throw Error(ErrorKind::InvalidArgument, "Tag " + n + ": key and FOR expressions must be 1..510 characters together");
  }
}

uint8_t optionsOf(const CdxTagDef& def) {
  return uint8_t(kTagOptions | (def.unique ? kOptUnique : 0) |
                 (def.forExpr.empty() ? 0 : kOptFor));
}

}  // namespace

struct CdxFile::Impl {
  std::unique_ptr<CdxPageStore> store;
  bool loaded = false;
  bool changed = false;  // entries changed since the last flush
  bool rootsStay = false;  // shared use: roots never leave their pages
  std::vector<CdxTagInfo> tags;
  std::vector<std::unique_ptr<CdxTree>> trees;  // parallel to tags
  std::vector<std::pair<std::string, CdxKeyType>> keyTypes;  // survive reloads
  std::unique_ptr<CdxTree> directory;

  [[noreturn]] void corrupted(const std::string& what) const {
    throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + store->path() + ": " + what);
  }

  CdxKeyType keyTypeOf(const std::string& name) const {
    for (const auto& [n, t] : keyTypes) {
      if (n == name) return t;
    }
    return CdxKeyType::Character;
  }

  void load();
  CdxTagInfo readTagHeader(const std::string& name, uint32_t offset);
  size_t indexOf(std::string_view name) const;
  // Loads the directory and finds the tag; throws NotFound when it is not
  // there.
  size_t tagIndex(std::string_view name);
  void makeTrees();
};

void CdxFile::Impl::load() {
  if (loaded) return;
  tags.clear();
  trees.clear();
  if (store->fileEnd() < 2 * kPageSize) {
    corrupted("file too short (" + std::to_string(store->fileEnd()) + " bytes)");
  }
  const uint8_t* h = store->read(0);
  store->read(kPageSize);
  const uint16_t dirKeyLength = get16(h + 12);
  if (dirKeyLength < 1 || dirKeyLength > kMaxKeyLength) {
    corrupted("tag directory key length " + std::to_string(dirKeyLength));
  }
  directory = std::make_unique<CdxTree>(*store, 0, dirKeyLength, ' ', true, "(directory)");
  directory->setRootStays(rootsStay);

  // Walk the directory leaves left to right.
  CdxLeafEntries entries;
  uint32_t page = directory->edgeLeaf(false);
  std::unordered_set<uint32_t> seen;
  std::vector<std::pair<std::string, uint32_t>> found;
  while (page != kNoPage) {
    if (!seen.insert(page).second) corrupted("loop in the tag directory");
    const uint8_t* p = store->read(page);
    if (!isLeaf(p)) corrupted("tag directory leaf chain reaches an interior node");
    decodeLeaf(p, dirKeyLength, ' ', entries, directory->at(page));
    for (size_t i = 0; i < entries.size(); ++i) {
      std::string name(entries.key(i), dirKeyLength);
      while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
      found.emplace_back(name, entries.recno(i));
    }
    page = nodeRight(p);
  }
  for (const auto& [name, offset] : found) tags.push_back(readTagHeader(name, offset));
  std::stable_sort(tags.begin(), tags.end(), [](const CdxTagInfo& a, const CdxTagInfo& b) {
    return a.def.name < b.def.name;
  });
  makeTrees();
  loaded = true;
}

void CdxFile::Impl::makeTrees() {
  trees.clear();
  for (const CdxTagInfo& t : tags) {
    trees.push_back(std::make_unique<CdxTree>(*store, t.headerOffset, t.def.keyLength,
                                              cdxPadByte(t.def.keyType), t.def.unique,
                                              t.def.name));
    trees.back()->setRootStays(rootsStay);
  }
}

CdxTagInfo CdxFile::Impl::readTagHeader(const std::string& name, uint32_t offset) {
  if (name.empty()) corrupted("tag directory holds an empty tag name");
  if (offset % kPageSize != 0 || offset < 2 * kPageSize ||
      uint64_t(offset) + 2 * kPageSize > store->fileEnd()) {
    corrupted("tag " + name + " has its header at offset " + std::to_string(offset));
  }
  const uint8_t* h = store->read(offset);
  const uint8_t* pool = store->read(offset + kPageSize);
  CdxTagInfo info;
  info.headerOffset = offset;
  info.root = get32(h);
  info.options = h[14];
  info.def.name = name;
  info.def.keyLength = get16(h + 12);
  if (info.def.keyLength < 1 || info.def.keyLength > kMaxKeyLength) {
    corrupted("tag " + name + " has key length " + std::to_string(info.def.keyLength));
  }
  info.def.unique = (info.options & kOptUnique) != 0;
  info.def.descending = get16(h + 502) != 0;
  const size_t keyLen = get16(h + 510);
  const size_t forStart = get16(h + 504);
  const size_t forLen = get16(h + 506);
  if (keyLen > kPoolSize || forStart > kPoolSize || forLen > kPoolSize - forStart) {
    corrupted("tag " + name + " has expression lengths beyond the expression pool");
  }
  auto text = [&](size_t from, size_t len) {
    std::string s(reinterpret_cast<const char*>(pool + from), len);
    const size_t nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    return s;
  };
  info.def.keyExpr = text(0, keyLen);
  if (info.options & kOptFor) info.def.forExpr = text(forStart, forLen);
  info.def.keyType = keyTypeOf(name);
  return info;
}

size_t CdxFile::Impl::tagIndex(std::string_view name) {
  load();
  const size_t i = indexOf(name);
  if (i == tags.size()) throw Error(ErrorKind::NotFound, "Tag " + upper(name) + " not found in " + store->path());
  return i;
}

size_t CdxFile::Impl::indexOf(std::string_view name) const {
  for (size_t i = 0; i < tags.size(); ++i) {
    const std::string& n = tags[i].def.name;  // stored upper case
    if (n.size() != name.size()) continue;
    size_t k = 0;
    while (k < n.size() && n[k] == std::toupper(static_cast<unsigned char>(name[k]))) ++k;
    if (k == n.size()) return i;
  }
  return tags.size();
}

// ---- construction -------------------------------------------------------------

CdxFile::CdxFile() : d_(std::make_unique<Impl>()) {}

CdxFile::~CdxFile() {
  try {
    flush();
  } catch (...) {
    // Nothing sensible to do in a destructor; callers flush() explicitly.
  }
}

std::unique_ptr<CdxFile> CdxFile::open(const std::string& path, File::Mode mode) {
  std::unique_ptr<CdxFile> f(new CdxFile());
  f->d_->store = std::make_unique<CdxPageStore>(File::open(path, mode),
                                                mode == File::Mode::ReadOnly);
  f->d_->load();
  return f;
}

std::unique_ptr<CdxFile> CdxFile::create(const std::string& path,
                                         const std::vector<CdxTagDef>& defs) {
  std::vector<CdxTagDef> checked;
  for (CdxTagDef def : defs) {
    def.name = upper(def.name);
    validateDef(def);
    for (const CdxTagDef& other : checked) {
      if (other.name == def.name) throw Error(ErrorKind::InvalidArgument, "Tag " + def.name + " defined twice");
    }
    checked.push_back(def);
  }
  std::unique_ptr<CdxFile> f(new CdxFile());
  f->d_->store = std::make_unique<CdxPageStore>(File::create(path), false);
  CdxPageStore& store = *f->d_->store;
  uint32_t p0 = 0, p1 = 0;
  store.allocate(p0);
  store.allocate(p1);
  // Tag headers in definition order, then the directory root, then one
  // empty root leaf per tag, as CodeBase lays out a new file.
  std::vector<uint32_t> headers;
  for (size_t i = 0; i < checked.size(); ++i) {
    uint32_t a = 0, b = 0;
    store.allocate(a);
    store.allocate(b);
    headers.push_back(a);
  }
  uint32_t dirRoot = 0;
  store.allocate(dirRoot);
  writeHeader(store.modify(0), store.modify(kPageSize), dirRoot, kDirectoryKeyLength,
              kCompoundOptions, false, "", "");
  CdxTree directory(store, 0, kDirectoryKeyLength, ' ', true, "(directory)");
  directory.makeEmptyRoot(dirRoot);
  for (size_t i = 0; i < checked.size(); ++i) {
    uint32_t root = 0;
    store.allocate(root);
    const CdxTagDef& def = checked[i];
    writeHeader(store.modify(headers[i]), store.modify(headers[i] + kPageSize), root,
                def.keyLength, optionsOf(def), def.descending, def.keyExpr, def.forExpr);
    CdxTree tree(store, headers[i], def.keyLength, cdxPadByte(def.keyType), def.unique, def.name);
    tree.makeEmptyRoot(root);
  }
  for (size_t i = 0; i < checked.size(); ++i) {
    directory.insert(directoryKey(checked[i].name).data(), headers[i]);
    f->d_->keyTypes.emplace_back(checked[i].name, checked[i].keyType);
  }
  store.flush();
  f->d_->load();
  return f;
}

const std::string& CdxFile::path() const { return d_->store->path(); }
bool CdxFile::readOnly() const { return d_->store->readOnly(); }
File& CdxFile::file() { return d_->store->file(); }

// ---- tags -----------------------------------------------------------------------

const std::vector<CdxTagInfo>& CdxFile::tags() const {
  d_->load();
  return d_->tags;
}

bool CdxFile::hasTag(std::string_view name) const {
  d_->load();
  return d_->indexOf(name) < d_->tags.size();
}

const CdxTagInfo& CdxFile::tag(std::string_view name) const {
  const size_t i = d_->tagIndex(name);
  // The root may have moved since the directory was read.
  d_->tags[i].root = d_->trees[i]->root();
  return d_->tags[i];
}

void CdxFile::setKeyType(std::string_view name, CdxKeyType type) {
  const std::string u = upper(name);
  bool stored = false;
  for (auto& [n, t] : d_->keyTypes) {
    if (n == u) {
      t = type;
      stored = true;
    }
  }
  if (!stored) d_->keyTypes.emplace_back(u, type);
  if (d_->loaded) {
    const size_t i = d_->indexOf(u);
    if (i < d_->tags.size()) {
      d_->tags[i].def.keyType = type;
      d_->makeTrees();
    }
  }
  ++generation_;
}

void CdxFile::addTag(const CdxTagDef& input) {
  CdxTagDef def = input;
  def.name = upper(def.name);
  validateDef(def);
  d_->load();
  if (d_->indexOf(def.name) < d_->tags.size()) {
    throw Error(ErrorKind::InvalidArgument, "Tag " + def.name + " already exists in " + path());
  }
  CdxPageStore& store = *d_->store;
  // A header needs two adjacent pages: always take them at the end.
  const uint32_t header = store.append(2);
  d_->directory->insert(directoryKey(def.name).data(), header);
  uint32_t root = 0;
  store.allocate(root);
  writeHeader(store.modify(header), store.modify(header + kPageSize), root, def.keyLength,
              optionsOf(def), def.descending, def.keyExpr, def.forExpr);
  CdxTree tree(store, header, def.keyLength, cdxPadByte(def.keyType), def.unique, def.name);
  tree.makeEmptyRoot(root);
  bool stored = false;
  for (auto& [n, t] : d_->keyTypes) {
    if (n == def.name) {
      t = def.keyType;
      stored = true;
    }
  }
  if (!stored) d_->keyTypes.emplace_back(def.name, def.keyType);
  d_->changed = true;
  d_->loaded = false;
  ++generation_;
}

void CdxFile::removeTag(std::string_view name) {
  const size_t i = d_->tagIndex(name);
  const CdxTagInfo info = d_->tags[i];
  try {
    d_->trees[i]->releaseAll();
  } catch (const Error&) {
    // A damaged tree is abandoned; its pages stay unreferenced.
  }
  if (!d_->directory->remove(directoryKey(info.def.name).data(), info.headerOffset)) {
    d_->corrupted("tag " + info.def.name + " missing from the tag directory");
  }
  d_->store->release(info.headerOffset);
  d_->store->release(info.headerOffset + kPageSize);
  d_->changed = true;
  d_->loaded = false;
  ++generation_;
}

void CdxFile::removeAllTags() {
  CdxPageStore& store = *d_->store;
  uint32_t counter = 0;
  try {
    counter = getBE32(store.read(0) + 8);
  } catch (const Error&) {
    // A damaged file starts its counter again.
  }
  store.truncate(0);
  uint32_t p0 = 0, p1 = 0, dirRoot = 0;
  store.allocate(p0);
  store.allocate(p1);
  store.allocate(dirRoot);
  writeHeader(store.modify(0), store.modify(kPageSize), dirRoot, kDirectoryKeyLength,
              kCompoundOptions, false, "", "");
  putBE32(store.modify(0) + 8, counter);
  CdxTree directory(store, 0, kDirectoryKeyLength, ' ', true, "(directory)");
  directory.makeEmptyRoot(dirRoot);
  d_->changed = true;
  d_->loaded = false;
  ++generation_;
}

// ---- entries ----------------------------------------------------------------------

namespace {

// The key bytes of `key` for a tree: padded when shorter, rejected when longer.
class TreeKey {
public:
  TreeKey(std::string_view key, const CdxTree& tree) {
    const size_t kl = tree.keyLength();
    if (key.size() > kl) {
      throw Error(ErrorKind::InvalidArgument, "Key of " + std::to_string(key.size()) +
                  " bytes for index key length " + std::to_string(kl));
    }
    if (key.size() == kl) {
      data_ = key.data();
      return;
    }
    padded_.assign(key);
    padded_.resize(kl, tree.pad());
    data_ = padded_.data();
  }
  const char* data() const { return data_; }

private:
  std::string padded_;
  const char* data_ = nullptr;
};

}  // namespace

CdxInsert CdxFile::insert(std::string_view tagName, std::string_view key, uint32_t recno) {
  CdxTree& tree = treeOf(tagName);
  ++generation_;
  const CdxInsert inserted = tree.insert(TreeKey(key, tree).data(), recno);
  d_->changed = true;
  return inserted;
}

bool CdxFile::remove(std::string_view tagName, std::string_view key, uint32_t recno) {
  CdxTree& tree = treeOf(tagName);
  ++generation_;
  const bool removed = tree.remove(TreeKey(key, tree).data(), recno);
  d_->changed = true;
  return removed;
}

size_t CdxFile::bulkBuild(std::string_view tagName, CdxKeyList& entries) {
  const size_t i = d_->tagIndex(tagName);
  CdxTree& tree = *d_->trees[i];
  if (entries.keyLength() != tree.keyLength()) {
    throw Error(ErrorKind::InvalidArgument, "Tag " + d_->tags[i].def.name + ": entries of key length " +
                std::to_string(entries.keyLength()) + " for key length " +
                std::to_string(tree.keyLength()));
  }
  const size_t dropped = entries.sortEntries(d_->tags[i].def.unique);
  ++generation_;
  tree.build(entries);
  d_->changed = true;
  return dropped;
}

std::vector<size_t> CdxFile::rebuildAll(std::vector<CdxKeyList>& lists) {
  d_->load();
  const std::vector<CdxTagInfo> old = d_->tags;
  if (lists.size() != old.size()) {
    throw Error(ErrorKind::InvalidArgument, "Reindex of " + path() + ": " + std::to_string(lists.size()) +
                " entry lists for " + std::to_string(old.size()) + " tags");
  }
  for (size_t i = 0; i < old.size(); ++i) {
    if (lists[i].keyLength() != old[i].def.keyLength) {
      throw Error(ErrorKind::InvalidArgument, "Reindex of " + path() + ": wrong key length for tag " + old[i].def.name);
    }
  }
  // Recreate the layout of a new file with the tags in their old header
  // order, then build every tree.
  std::vector<size_t> byHeader(old.size());
  for (size_t i = 0; i < old.size(); ++i) byHeader[i] = i;
  std::sort(byHeader.begin(), byHeader.end(), [&](size_t a, size_t b) {
    return old[a].headerOffset < old[b].headerOffset;
  });
  CdxPageStore& store = *d_->store;
  uint32_t counter = getBE32(store.read(0) + 8);
  store.truncate(0);
  uint32_t p0 = 0, p1 = 0;
  store.allocate(p0);
  store.allocate(p1);
  std::vector<uint32_t> headers(old.size());
  for (size_t k : byHeader) {
    uint32_t a = 0, b = 0;
    store.allocate(a);
    store.allocate(b);
    headers[k] = a;
  }
  uint32_t dirRoot = 0;
  store.allocate(dirRoot);
  writeHeader(store.modify(0), store.modify(kPageSize), dirRoot, kDirectoryKeyLength,
              kCompoundOptions, false, "", "");
  putBE32(store.modify(0) + 8, counter);
  CdxTree directory(store, 0, kDirectoryKeyLength, ' ', true, "(directory)");
  directory.makeEmptyRoot(dirRoot);
  for (size_t k : byHeader) {
    const CdxTagDef& def = old[k].def;
    uint32_t root = 0;
    store.allocate(root);
    writeHeader(store.modify(headers[k]), store.modify(headers[k] + kPageSize), root,
                def.keyLength, optionsOf(def), def.descending, def.keyExpr, def.forExpr);
    CdxTree tree(store, headers[k], def.keyLength, cdxPadByte(def.keyType), def.unique,
                 def.name);
    tree.makeEmptyRoot(root);
  }
  for (size_t k : byHeader) directory.insert(directoryKey(old[k].def.name).data(), headers[k]);
  std::vector<size_t> dropped(old.size());
  for (size_t k : byHeader) {
    const CdxTagDef& def = old[k].def;
    dropped[k] = lists[k].sortEntries(def.unique);
    CdxTree tree(store, headers[k], def.keyLength, cdxPadByte(def.keyType), def.unique,
                 def.name);
    tree.build(lists[k]);
  }
  d_->changed = true;
  d_->loaded = false;
  ++generation_;
  return dropped;
}

// ---- shared use -------------------------------------------------------------------

void CdxFile::flush() {
  CdxPageStore& store = *d_->store;
  if (!store.dirty()) return;
  if (d_->changed) {
    uint8_t* h = store.modify(0);
    putBE32(h + 8, getBE32(h + 8) + 1);
    d_->changed = false;
  }
  store.flush();
}

void CdxFile::sync() {
  flush();
  d_->store->file().sync();
}

void CdxFile::invalidate() {
  flush();
  d_->store->invalidate();
  d_->loaded = false;
  ++generation_;
}

void CdxFile::keepRootsInPlace(bool on) {
  d_->rootsStay = on;
  if (d_->directory) d_->directory->setRootStays(on);
  for (auto& tree : d_->trees) tree->setRootStays(on);
}

cdx::CdxTree& CdxFile::treeOf(std::string_view name) { return *d_->trees[d_->tagIndex(name)]; }

cdx::CdxPageStore& CdxFile::pages() { return *d_->store; }

// ---- integrity --------------------------------------------------------------------

CdxTagCheck CdxFile::check(std::string_view name) {
  const size_t i = d_->tagIndex(name);
  return d_->trees[i]->check();
}

void CdxFile::checkInvariants() const {
#ifndef NDEBUG
  d_->store->checkInvariants();
  if (!d_->loaded) return;
  const auto& t = d_->tags;
  for (size_t i = 0; i < t.size(); ++i) {
    if (i > 0) assert(t[i - 1].def.name < t[i].def.name);              // 3
    assert(!t[i].def.name.empty() && t[i].def.name.size() <= 10);      // 3
    assert(t[i].def.name == upper(t[i].def.name));                     // 3
    assert(t[i].def.keyLength >= 1 && t[i].def.keyLength <= 240);      // 4
    assert(t[i].headerOffset % kPageSize == 0 && t[i].headerOffset >= 1024);  // 4
  }
#endif
}

}  // namespace xbase
