// The advanced registration window's rules: catalogue copy, lists, key
// slots, help page, status line and the registration itself.
#include "workspace/registration/advancedregistration.h"
#include "workspace/registration/unifiednumbercheck.h"

#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"

#include "storage/clippingrecords.h"
#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitid.h"
#include "storage/lawsuitrecords.h"
#include "storage/tmoddados.h"

#include "core/cnj.h"
#include "core/error.h"
#include "core/prompt.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <exception>

namespace workspace {

namespace {

//: Caption of the message about the folder list.
const char* const kCaptionAttention = QT_TRANSLATE_NOOP("workspace::AdvancedRegistration", "Atenção");
//: The folder table could not be read: the engine's message.
const char* const kFoldersFailed = QT_TRANSLATE_NOOP("workspace::AdvancedRegistration", "Falha na busca das pastas. Msg: %1");
//: OK without a folder.
const char* const kNeedFolder =
    QT_TRANSLATE_NOOP("workspace::AdvancedRegistration", "É necessário selecionar uma pasta para o processo.");
//: OK without a court.
const char* const kNeedCourt =
    QT_TRANSLATE_NOOP("workspace::AdvancedRegistration", "É necessário selecionar um tribunal/orgão para o processo.");
//: A court the catalogue cannot show or does not number.
const char* const kInvalidCourt =
    QT_TRANSLATE_NOOP("workspace::AdvancedRegistration", "O Órgão selecionado é inválido ou está desativado.");
//: The lawsuit is in the tree already: key, folder name.
const char* const kExists = QT_TRANSLATE_NOOP("workspace::AdvancedRegistration", "Processo %1 já existe na pasta %2");
//: The lawsuit was saved: key.
const char* const kRegistered = QT_TRANSLATE_NOOP("workspace::AdvancedRegistration", "Processo %1 cadastrado.");
//: Log line: no pending clipping could be linked: ids, key.
const char* const kLinkFailed =
    QT_TRANSLATE_NOOP("workspace::AdvancedRegistration", "Erro ao vincular Publicação %1 ao Processo %2");
//: Log line: the window's catalogue copy could not be read.
const char* const kCatalogueFailed =
    QT_TRANSLATE_NOOP("workspace::AdvancedRegistration", "Cadastramento de processo: falha lendo orgaos.xml: %1");

const QString kHtml = QStringLiteral(".html");

// The help page's address without its anchor: cut after ".html", or at the
// "#" when the page has another extension.
QString pageOf(const QString& address)
{
  // Matched without regard to case. For example, "ajuda/tj.html#ap" gives "ajuda/tj.html";
  // "ajuda/tj.htm#ap" has no ".html" and is cut at the "#"; an address with neither stays whole.
  const qsizetype html = address.indexOf(kHtml, 0, Qt::CaseInsensitive);
  if (html >= 0)
    return address.left(html + kHtml.size());
  const qsizetype hash = address.indexOf(u'#');
  return hash < 0 ? address : address.left(hash);
}

bool positive(const QString& text)
{
  bool ok = false;
  // Only a whole integer above zero passes: "12" passes, while "0", "-3", "" and "1a" do not.
  return text.toInt(&ok) > 0 && ok;
}

}  // namespace

AdvancedRegistration::AdvancedRegistration(storage::TmodDados& dados, const QString& programDir, QObject* parent)
    : QObject(parent), d_(dados), programDir_(programDir)
{
  // The trailing slash lets file names be appended directly, as in programDir_ + "orgaos.xml".
  if (!programDir_.isEmpty() && !programDir_.endsWith(u'/'))
    programDir_ += u'/';
  // The folder listing is a replaceable function that reads the folder table by default.
  listing_ = [this] { return readFolders(); };
  timer_.setObjectName(QStringLiteral("Timer1"));
  // Single-shot: each setStatus restarts it, so the status line clears kStatusMs after the latest
  // message.
  timer_.setSingleShot(true);
  timer_.setInterval(kStatusMs);
  connect(&timer_, &QTimer::timeout, this, &AdvancedRegistration::statusTimeout);
  reloadCatalogue();
}

AdvancedRegistration::~AdvancedRegistration() = default;

// ---- catalogue ----------------------------------------------------------------

void AdvancedRegistration::reloadCatalogue()
{
  // Any earlier catalogue is dropped first, so a failed read leaves no catalogue and an empty
  // court list. The error is kept and logged, not thrown.
  catalogue_.reset();
  catalogueError_.clear();
  try {
    catalogue_ = catalogue::CatalogueDocument::read(programDir_ + QStringLiteral("orgaos.xml"));
  } catch (const core::Error& e) {
    catalogueError_ = e.message();
    d_.log(tr(kCatalogueFailed).arg(e.message()));
  }
  // The filters restart with only the all-courts entry. Court, key slots and pending clippings are
  // reset because they belonged to the old catalogue.
  filters_ = QStringList{allFilter()};
  filterIndex_ = 0;
  buildCourtList();
  courtIndex_ = -1;
  slots_ = catalogue::KeyFieldSlots();
  pending_.clear();
  emit changed();
}

QString AdvancedRegistration::orgaoDoJornal(const QString& abbreviation, const QString& title) const
{
  return catalogue_ ? catalogue_->orgaoDoJornal(abbreviation, title) : QString();
}

void AdvancedRegistration::buildCourtList()
{
  courts_.clear();
  if (!catalogue_)
    return;
  // A filter index out of range falls back to all courts.
  const QString filter = filters_.value(filterIndex_, allFilter());
  for (const catalogue::CourtEntry& c : catalogue_->courts()) {
    if (filter == allFilter() || filter == c.type)
      courts_.append(c);
    // Each non-empty type is added once whatever the current filter, so the filter list grows to
    // cover every type in the catalogue.
    if (!c.type.isEmpty() && !filters_.contains(c.type))
      filters_.append(c.type);
  }
  QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Sorted by name with Brazilian Portuguese collation, ignoring case. The sort is stable, so
  // equal names keep catalogue order.
  std::stable_sort(courts_.begin(), courts_.end(), [&collator](const catalogue::CourtEntry& a, const catalogue::CourtEntry& b) {
    return collator.compare(a.name, b.name) < 0;
  });
}

// ---- what the window shows ------------------------------------------------------

QString AdvancedRegistration::folderName() const { return folders_.value(folderIndex_); }

QStringList AdvancedRegistration::courtNames() const
{
  QStringList names;
  for (const catalogue::CourtEntry& c : courts_)
    names.append(c.name);
  return names;
}

const catalogue::CourtEntry* AdvancedRegistration::court() const
{
  // Null when no court is chosen or the index does not fit the rebuilt list.
  return courtIndex_ >= 0 && courtIndex_ < courts_.size() ? &courts_[courtIndex_] : nullptr;
}

// ---- lists -------------------------------------------------------------------------

QStringList AdvancedRegistration::readFolders()
{
  QStringList names;
  storage::DataSet& pasta = d_.pasta();
  // Starts at the first row. A false from top or skip, or reaching eof, ends the walk, so an empty
  // table gives an empty list.
  for (bool more = pasta.top(); more && !pasta.eof(); more = pasta.skip())
    names.append(pasta.text(storage::pasta::Nome));
  return names;
}

bool AdvancedRegistration::reloadFolders()
{
  // The folder choice is cleared before reading, so a failed read leaves no folder chosen. Engine
  // errors and standard exceptions both end in a message box and false.
  folderIndex_ = -1;
  try {
    folders_ = listing_();
  } catch (const core::Error& e) {
    d_.prompt().error(tr(kCaptionAttention), tr(kFoldersFailed).arg(e.message()));
    return false;
  } catch (const std::exception& e) {
    d_.prompt().error(tr(kCaptionAttention), tr(kFoldersFailed).arg(QString::fromStdString(e.what())));
    return false;
  }
  emit changed();
  return true;
}

void AdvancedRegistration::selectFolder(int index)
{
  folderIndex_ = index >= 0 && index < folders_.size() ? index : -1;
  folderChanged();
  emit changed();
}

void AdvancedRegistration::folderChanged()
{
  // Without a folder, the key slots are emptied and the court list is hidden. With a folder, a
  // court already chosen is applied again.
  if (folderIndex_ < 0) {
    slots_ = catalogue::KeyFieldSlots();
    courtListShown_ = false;
    return;
  }
  courtListShown_ = true;
  if (court())
    courtChanged();
}

void AdvancedRegistration::selectFilter(int index)
{
  if (index < 0 || index >= filters_.size())
    return;
  filterIndex_ = index;
  buildCourtList();
  // Selects the first court of the rebuilt list, or none when the filter matches nothing.
  courtIndex_ = courts_.isEmpty() ? -1 : 0;
  courtChanged();
  emit changed();
}

void AdvancedRegistration::selectCourt(int index)
{
  courtIndex_ = index >= 0 && index < courts_.size() ? index : -1;
  courtChanged();
  emit changed();
}

void AdvancedRegistration::courtChanged()
{
  const catalogue::CourtEntry* c = court();
  if (!c) {
    slots_ = catalogue::KeyFieldSlots();
    return;
  }
  QString help = c->help;
  // The catalogue's help path gets slash separators and is taken from the program folder.
  help.replace(u'\\', u'/');
  helpAddress_ = programDir_ + help;
  // When showCourt fails, the invalid-court status is shown and the help anchor stays where it
  // was.
  if (!slots_.showCourt(*c)) {
    setStatus(tr(kInvalidCourt), errorColour());
    return;
  }
  typeChanged(false);
}

void AdvancedRegistration::typeChanged(bool byBrowser)
{
  if (!byBrowser && slots_.slot(1).listShown)
    helpAddress_ = pageOf(helpAddress_) + u'#' + slots_.typeCode().toLower();
  focusFirstEdit();
}

void AdvancedRegistration::focusFirstEdit()
{
  // Focus goes to slot 2's edit when shown, else to slot 3's. With neither shown, the focus stays
  // as it was.
  if (slots_.slot(2).editShown)
    setFocus(Focus::Edit, 2);
  else if (slots_.slot(3).editShown)
    setFocus(Focus::Edit, 3);
}

void AdvancedRegistration::chooseOption(int slot, int index)
{
  if (slot < 1 || slot > kSlots)
    return;
  // The tag is read before choose, so it is the slot's tag from before the choice; a tag of -1
  // leaves the focus alone.
  const int tag = slots_.slot(slot).tag;
  slots_.choose(slot, index);
  if (slot == 1)
    typeChanged(false);
  else if (tag != -1)
    focusFirstEdit();
  emit changed();
}

void AdvancedRegistration::setEditText(int slot, const QString& text)
{
  if (slot >= 2 && slot <= kSlots)
    slots_.setText(slot, text);
}

void AdvancedRegistration::helpNavigated(const QString& address)
{
  helpAddress_ = address;
  const qsizetype hash = address.indexOf(u'#');
  // The two characters after "#" are taken as a type code in upper case; for example, "...#ap"
  // tries "AP". typeChanged(true) then keeps the address as navigated.
  if (hash >= 0 && slots_.chooseType(address.mid(hash + 1, 2).toUpper()))
    typeChanged(true);
  emit changed();
}

// ---- status ----------------------------------------------------------------------

void AdvancedRegistration::setStatus(const QString& text, const QColor& colour)
{
  status_ = Status{text, colour, true};
  timer_.start();
}

void AdvancedRegistration::statusTimeout()
{
  timer_.stop();
  status_.text.clear();
  status_.shown = false;
  emit changed();
}

void AdvancedRegistration::setFocus(Focus focus, int slot)
{
  focus_ = focus;
  focusSlot_ = slot;
}

// ---- OK ---------------------------------------------------------------------------

QString AdvancedRegistration::folderOfNode(const TreeNode* node) const
{
  const TreeNode* folder = node;
  while (folder && folder->level() > 1)
    folder = folder->parent;
  return folder ? folder->text : QString();
}

AdvancedRegistration::OkResult AdvancedRegistration::ok()
{
  const OkResult result = registerLawsuit();
  emit changed();
  return result;
}

AdvancedRegistration::OkResult AdvancedRegistration::refuse(const QString& text, Focus focus, int slot)
{
  setStatus(text, errorColour());
  setFocus(focus, slot);
  return OkResult::Refused;
}

AdvancedRegistration::OkResult AdvancedRegistration::registerLawsuit()
{
  // The checks run in order and the first failure sets the status and focus: folder, court, key
  // composition, unified number, court number, folder code, duplicate in the tree, then the insert
  // itself.
  const QString folder = folderName();
  if (folder.isEmpty())
    return refuse(tr(kNeedFolder), Focus::Folder);
  const catalogue::CourtEntry* c = court();
  if (!c)
    return refuse(tr(kNeedCourt), Focus::Court);
  // Focus targets the type until a later check moves it, so refusals that pass focus_ keep this
  // target.
  setFocus(Focus::Type);
  const catalogue::KeyFieldSlots::Composition composed = slots_.composeKey();
  if (!composed.error.isEmpty())
    return refuse(composed.error, Focus::Edit, composed.slot);
  const QString key = composed.key;
  // An empty key without a composition error refuses with no message.
  if (key.isEmpty())
    return OkResult::Refused;
  if (const QString why = UnifiedNumberCheck::problem(key); !why.isEmpty())
    return refuse(why, Focus::Edit, slots_.slot(2).editShown ? 2 : 3);
  // Kept even when a later check refuses.
  lastKey_ = key;

  // A court without a number of its own would be saved under no court.
  const int courtCode = c->number().value_or(0);
  // A court without a number, or with zero or a negative number, is refused.
  if (courtCode <= 0)
    return refuse(tr(kInvalidCourt), Focus::Court);
  const int folderCode = d_.folders().folderCode(folder);
  if (folderCode <= 0)
    return refuse(tr(kNeedFolder), Focus::Folder);
  // The duplicate check runs only when a tree is attached; it looks under this court's name.
  if (const TreeNode* found = tree_ ? tree_->localizaNoTribunal(c->name, key) : nullptr)
    return refuse(tr(kExists).arg(key, folderOfNode(found)), focus_);
  try {
    // A false return refuses with no message; an engine error shows its own message.
    if (!d_.lawsuits().insertLawsuit(folderCode, courtCode, key))
      return OkResult::Refused;
  } catch (const core::Error& e) {
    return refuse(e.message(), focus_);
  }

  TreeNode* node = tree_ ? tree_->garanteProcesso(key, folder, c->name, folderCode, courtCode) : nullptr;
  if (node)
    tree_->setImage(node, TreeImage::kNeverQueried, TreeImage::kNeverQueried);
  // Only the edits are emptied for the next number; folder, court and type stay chosen.
  for (int n = 2; n <= kSlots; ++n)
    slots_.setText(n, QString());
  setStatus(tr(kRegistered).arg(key), registeredColour());
  // Pending clippings, when there are any, are linked to the new lawsuit. On success the node is
  // selected and the result is Linked; on failure the lawsuit stays registered and the failure is
  // only logged.
  if (!pending_.isEmpty() && linkPending(storage::LawsuitId{folderCode, courtCode, key})) {
    if (node)
      emit selectNodeRequested(node);
    return OkResult::Linked;
  }
  setFocus(Focus::Edit, 2);
  return OkResult::Registered;
}

bool AdvancedRegistration::linkPending(const storage::LawsuitId& lawsuit)
{
  bool linked = false;
  try {
    // Any standard exception counts as failure. The pending ids stay after a failure, so the next
    // registration tries them again unless something clears them first.
    linked = d_.clippings().linkClippings(pending_, lawsuit.folder, lawsuit.key, lawsuit.court);
  } catch (const std::exception&) {
    linked = false;
  }
  if (linked)
    pending_.clear();
  else
    d_.log(tr(kLinkFailed).arg(pending_, lawsuit.key));
  return linked;
}

// ---- callers -----------------------------------------------------------------------

int AdvancedRegistration::findCourt(const std::function<bool(const catalogue::CourtEntry&)>& match) const
{
  // Returns the first match in the current filtered, sorted list, or -1.
  for (qsizetype i = 0; i < courts_.size(); ++i)
    if (match(courts_[i]))
      return int(i);
  return -1;
}

bool AdvancedRegistration::prepare(const QString& folder, const QString& courtName, const QString& type)
{
  bool success = true;
  try {
    // Starts from the all-courts filter with its first court, then picks the named folder and
    // court when the lists hold them. Names that are not found leave the first court and no
    // folder.
    filterIndex_ = 0;
    buildCourtList();
    courtIndex_ = courts_.isEmpty() ? -1 : 0;
    courtChanged();
    pending_.clear();
    // A failed folder read makes the result false, but the remaining steps still run.
    success = reloadFolders();
    if (const qsizetype f = folders_.indexOf(folder); f >= 0)
      folderIndex_ = int(f);
    if (const int c = findCourt([&](const catalogue::CourtEntry& e) { return e.name == courtName; }); c >= 0)
      courtIndex_ = c;
    courtChanged();
    // Runs after the court is applied, so with no folder found the key slots are cleared again and
    // the court list is hidden.
    folderChanged();
    // The type is applied only when the slots offer it.
    if (!type.isEmpty() && slots_.chooseType(type))
      typeChanged(false);
  } catch (const std::exception&) {
    success = false;
  }
  emit changed();
  return success;
}

void AdvancedRegistration::carryNumber(const QString& number)
{
  if (number.isEmpty())
    return;
  // The number goes to the first shown edit of slots 2 and 3; with neither shown it is dropped.
  for (int n : {2, 3}) {
    if (slots_.slot(n).editShown) {
      slots_.setText(n, number);
      setFocus(Focus::Edit, n);
      break;
    }
  }
  emit changed();
}

void AdvancedRegistration::prefill(const QString& number, const QString& courtShortName)
{
  reloadFolders();
  // With no folder chosen after the reload, the first folder is taken.
  if (folderIndex_ < 0 && !folders_.isEmpty())
    folderIndex_ = 0;
  folderChanged();
  // With fewer than 20 characters, only the court is matched, by its short name, and the number is
  // not placed.
  if (number.size() < 20) {
    if (const int c = findCourt([&](const catalogue::CourtEntry& e) { return e.shortName == courtShortName; }); c >= 0)
      courtIndex_ = c;
    courtChanged();
    emit changed();
    return;
  }
  const QString formatted = core::maskCnj(number);
  const core::CnjNumber parts = core::parseCnj(formatted);
  // For a longer number, the number is masked and parsed. Its segment and court parts, both
  // positive integers, pick the first listed court with that segment and trib code. The first type
  // option is then chosen, the masked number goes to slot 2 and focus moves to OK.
  if (positive(parts.segment) && positive(parts.court)) {
    const int c = findCourt([&](const catalogue::CourtEntry& e) {
      return e.segment == parts.segment && e.trib == parts.court;
    });
    // With no matching court, the court and the key slots stay as they were.
    if (c >= 0) {
      courtIndex_ = c;
      courtChanged();
      if (slots_.slot(1).listShown)
        slots_.choose(1, 0);
      typeChanged(false);
      slots_.setText(2, formatted);
      setFocus(Focus::Ok);
    }
  }
  emit changed();
}

}  // namespace workspace
