/*
 * Drives the main lawsuit tree over the data. It builds the model with MainTreeBuilder and sorts
 * it, and it tracks the current node together with its decoded lawsuit identity. It answers tree
 * events by showing pages through the TreePageHost and by writing the seen, suspended and express
 * states of lawsuits. Most handlers first position PROCESSO on the lawsuit through defineNoAtual
 * or seek, because icon updates and edits act on the table's current record. A Handling guard
 * counts the selection handlers in progress; a rebuild requested meanwhile is deferred and queued
 * until that count returns to zero.
 */
#include "workspace/tree/lawsuittreecontroller.h"

#include "catalogue/courtnames.h"
#include "workspace/tree/expresslist.h"
#include "workspace/tree/lawsuiticon.h"
#include "workspace/tree/maintreebuilder.h"
#include "workspace/tree/lawsuitmove.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treeorder.h"
#include "workspace/tree/treepagehost.h"

#include "storage/editscope.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitrecords.h"
#include "storage/outrosmemo.h"
#include "storage/progressreporter.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/error.h"
#include "core/prompt.h"


#include <QCoreApplication>
#include <QTime>

namespace workspace {

namespace {

const char* const kRefreshing = QT_TRANSLATE_NOOP("LawsuitTree", "Atualizando a árvore de processos");
const char* const kAppTitle = QT_TRANSLATE_NOOP("LawsuitTree", "Pleitor");
const char* const kJournalSeenSelect = QT_TRANSLATE_NOOP("LawsuitTree", "visto");
const char* const kJournalSeenClick = QT_TRANSLATE_NOOP("LawsuitTree", "Marca processo como visto");
const char* const kJournalNotSeen = QT_TRANSLATE_NOOP("LawsuitTree", "Marca processo como não visto");
const char* const kJournalSuspend =
    QT_TRANSLATE_NOOP("LawsuitTree", "Altera estado do processo (Suspenso/não suspenso)");
const char* const kMarkAllLog = QT_TRANSLATE_NOOP("LawsuitTree", "[%1] %2 (Marca todos como visto)");
const char* const kMissingLog = QT_TRANSLATE_NOOP(
    "LawsuitTree", "Erro. Não conseguiu encontrar processo no banco. Pasta=%1 Trib=%2 Proc=%3");
const char* const kExpressFailed =
    QT_TRANSLATE_NOOP("LawsuitTree", "Não foi possível inserir o processo da consulta expressa");
const char* const kMoveQuestion =
    QT_TRANSLATE_NOOP("LawsuitTree", "Tem certeza que deseja mover o processo para a pasta %1");

QString tx(const char* text) { return QCoreApplication::translate("LawsuitTree", text); }

// Reads from PROCESSO's current record, so the table must already be positioned on the lawsuit. A
// null logical counts as false, and an error text of only spaces counts as no error.
LawsuitFlags flagsOf(storage::DataSet& p)
{
  LawsuitFlags f;
  f.suspended = p.logical(storage::processo::Suspenso).value_or(false);
  f.pushState = p.text(storage::processo::EstadoPush);
  f.queried = p.date(storage::processo::DtUltCons).isValid();
  f.seen = p.logical(storage::processo::Visto).value_or(false);
  f.failed = !p.text(storage::processo::Erro).trimmed().isEmpty();
  return f;
}

// Climbs to the level-1 ancestor. Gives null for a null node or for the root.
TreeNode* folderOf(TreeNode* node)
{
  while (node && node->level() > 1)
    node = node->parent;
  return node && node->level() == 1 ? node : nullptr;
}

}  // namespace

// While a selection is being handled, rebuilds wait.
class LawsuitTreeController::Handling {
public:
  // Guards can nest. Only the outermost one, when it goes, schedules the deferred rebuild, and it
  // does so as a queued call so that the rebuild runs after control returns to the event loop.
  explicit Handling(LawsuitTreeController& c) : c_(c) { ++c_.handling_; }
  ~Handling()
  {
    if (--c_.handling_ == 0 && c_.rebuildPending_)
      QMetaObject::invokeMethod(&c_, &LawsuitTreeController::runPendingRebuild, Qt::QueuedConnection);
  }
  Handling(const Handling&) = delete;
  Handling& operator=(const Handling&) = delete;

private:
  LawsuitTreeController& c_;
};

LawsuitTreeController::LawsuitTreeController(storage::TmodDados& dados, TreeModel& model,
                                             const catalogue::CourtNames& courts, core::Prompt& prompt,
                                             TreePageHost& page, QObject* parent)
    : QObject(parent), d_(dados), model_(model), courts_(courts), prompt_(prompt), page_(page)
{
  // current_ points into the model, so a reset clears it. currentId_ is kept.
  connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { current_ = nullptr; });
  connect(&model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, &LawsuitTreeController::nodesGoing);
}

LawsuitTreeController::~LawsuitTreeController() = default;

void LawsuitTreeController::nodesGoing(const QModelIndex& parent, int first, int last)
{
  const TreeNode* p = TreeModel::nodeOf(parent);
  for (const TreeNode* n = current_; n; n = n->parent)
    if (n->parent == p && n->row >= first && n->row <= last) {
      current_ = nullptr;
      return;
    }
}

void LawsuitTreeController::setLinkMode(int state, const QString& sourceCourt, const QString& sourceFolder,
                                        const QString& sourceNumber)
{
  linkState_ = state;
  linkCourt_ = sourceCourt;
  linkFolder_ = sourceFolder;
  linkNumber_ = sourceNumber;
}

void LawsuitTreeController::forgetCurrentNode()
{
  current_ = nullptr;
  currentId_ = {};
}

// Codes stored in the node take precedence. A zero folder or court code is looked up by its
// decoded name instead, and stays zero when that name is unknown.
storage::LawsuitId LawsuitTreeController::lawsuitOf(const TreeNode* node) const
{
  TreeModel::Decoded dec;
  TreeModel::decompoeNo(node, dec);
  storage::LawsuitId id{dec.folderCode, dec.courtCode, dec.number};
  if (id.folder == 0 && !dec.folder.isEmpty())
    id.folder = d_.folders().folderCode(dec.folder);
  if (id.court == 0 && !dec.court.isEmpty())
    id.court = courts_.code(dec.court);
  return id;
}

bool LawsuitTreeController::seek(const storage::LawsuitId& id)
{
  storage::DataSet& p = d_.processo();
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  // A zero code gives false without seeking. The tag is switched either way.
  return id.folder > 0 && id.court > 0 && p.seek(id.indexKey());
}

// A non-lawsuit node counts as success without touching PROCESSO. For a lawsuit, the result tells
// whether its record was found.
bool LawsuitTreeController::defineNoAtual(TreeNode* node)
{
  current_ = node;
  currentId_ = node ? lawsuitOf(node) : storage::LawsuitId{};
  if (!node || !node->isLawsuit())
    return true;
  return seek(currentId_);
}

// ---- rebuild -----------------------------------------------------------------

void LawsuitTreeController::recarregaArvore(storage::ProgressReporter* progress)
{
  // Inside a selection handler the rebuild is only flagged, and the outermost Handling guard
  // schedules it.
  if (handling_ > 0) {
    rebuildPending_ = true;
    return;
  }
  rebuildNow(progress);
}

void LawsuitTreeController::recarregaArvoreMantendoProcesso()
{
  // Copied first because the rebuild clears shown_. If the rebuild was deferred there are no new
  // nodes yet, so nothing is reselected.
  const std::optional<storage::LawsuitId> shown = shown_;
  recarregaArvore();
  if (!shown || rebuildPending_)
    return;
  if (TreeNode* node = model_.localizaPorCodigos(shown->folder, shown->court, shown->key))
    emit selectNodeRequested(node);
}

void LawsuitTreeController::runPendingRebuild()
{
  // Both conditions are checked again when the queued call arrives. A direct rebuild may have run
  // in between, or another handler may be running.
  if (!rebuildPending_ || handling_ > 0)
    return;
  rebuildNow(nullptr);
}

void LawsuitTreeController::rebuildNow(storage::ProgressReporter* progress)
{
  // Link mode and the shown lawsuit are dropped, because the nodes they refer to are about to be
  // replaced.
  rebuildPending_ = false;
  linkState_ = 0;
  linkCourt_.clear();
  linkFolder_.clear();
  linkNumber_.clear();
  page_.clearPage();
  shown_.reset();
  // In unattended mode the page is still cleared, but the model is left as it is and rebuilt is
  // not emitted.
  if (unattended_)
    return;
  {
    // Building and sorting both happen inside one TreeModel::Update scope, and rebuilt is emitted
    // only after that scope has closed.
    TreeModel::Update update(model_);
    MainTreeBuilder(d_, courts_).build(model_, courtsInUse_, express_, progress);
    ordenaArvore();
  }
  emit rebuilt();
}

void LawsuitTreeController::ordenaArvore() { TreeOrder::apply(model_, d_.config().treeSortOrder()); }

void LawsuitTreeController::atualizaIconeProcesso(TreeNode* lawsuit)
{
  if (!lawsuit || !lawsuit->isLawsuit())
    return;
  MainTreeBuilder::applyFlags(model_, lawsuit, flagsOf(d_.processo()));
}

void LawsuitTreeController::atualizaArvoreDeProcessos(storage::ProgressReporter* progress, bool managerBusy)
{
  // The walk runs over a snapshot of the nodes. Progress counts every node, not only lawsuits.
  const std::vector<TreeNode*> nodes = model_.nodesInOrder();
  if (progress) {
    progress->setText(tx(kRefreshing));
    progress->setMaximum(int(nodes.size()));
  }
  int step = 0;
  for (TreeNode* n : nodes) {
    if (progress)
      progress->setValue(++step);
    if (!n->isLawsuit())
      continue;
    const storage::LawsuitId id = lawsuitOf(n);
    // Express nodes are refreshed even while the manager is busy. A missing express record is
    // skipped without a log line.
    if (n->image == TreeImage::kExpress) {
      if (seek(id))
        atualizaIconeProcesso(n);
    } else if (!managerBusy) {
      if (seek(id))
        atualizaIconeProcesso(n);
      else
        d_.log(tx(kMissingLog).arg(id.folder).arg(id.court).arg(id.key));
    }
  }
  // Running the selection again for the current node refreshes the page. Passing false for byUser
  // keeps it from marking the lawsuit seen.
  if (current_)
    selectionChanged({current_}, false);
  if (progress)
    progress->finish();
}

// ---- handlers ----------------------------------------------------------------

bool LawsuitTreeController::markSeen(TreeNode* lawsuit, const QString& origin)
{
  // The node's overlay decides, not the record: only a node showing the unseen overlay is marked.
  if (!lawsuit || lawsuit->overlay != TreeOverlay::kLawsuitNews)
    return false;
  const storage::LawsuitId id = lawsuitOf(lawsuit);
  if (!seek(id))
    return false;
  storage::DataSet& p = d_.processo();
  try {
    // The origin is set before the edit so that the change log records the post under it.
    d_.changeLog().setOrigin(origin);
    storage::EditScope edit(p);
    p.setLogical(storage::processo::Visto, true);
    if (!edit.post())
      return false;
  } catch (const std::exception&) {
    return false;
  }
  // PROCESSO is still on the record just posted, so the icon is rebuilt from the new seen state.
  atualizaIconeProcesso(lawsuit);
  model_.limpaMarcasAcima(lawsuit);
  return true;
}

void LawsuitTreeController::selectionChanged(const std::vector<TreeNode*>& selected, bool byUser, bool dragging)
{
  // Held for the whole handler, so a rebuild requested from a page callback waits until the
  // handler returns.
  Handling handling(*this);
  page_.forgetSituation();
  if (selected.empty())
    return;
  if (selected.size() == 1 && selected.front()->level() == 0) {
    defineNoAtual(selected.front());
    page_.showHomePage();
    return;
  }
  // A multiple selection shows nothing; the page has already been told to forget its situation.
  if (selected.size() > 1)
    return;
  TreeNode* node = selected.front();
  defineNoAtual(node);
  // While dragging, the current node is updated but the page is left as it is.
  if (dragging || !current_)
    return;
  page_.clearPage();
  if (!node->isLawsuit()) {
    page_.setPrintEnabled(false);
    // A folder or a court group shows its own short page; the root keeps
    // the viewer as it is.
    if (node->level() == 1 && node->folder > 0)
      page_.showGroupPage(node->folder, 0, node->text, QString());
    else if (node->level() == 2 && node->folder > 0 && node->court > 0)
      page_.showGroupPage(node->folder, node->court, node->text, node->parent->text);
    return;
  }
  // In link mode with the link window visible, clicking a lawsuit completes the link with that
  // lawsuit instead of showing it. The source lawsuit is then reselected by its remembered names.
  if (linkState_ != 0 && linkHooks_.windowVisible && linkHooks_.windowVisible()) {
    if (linkHooks_.complete)
      linkHooks_.complete(currentId_);
    linkState_ = 0;
    TreeNode* source = model_.localizaProcesso(linkCourt_, linkFolder_, linkNumber_);
    linkCourt_.clear();
    linkFolder_.clear();
    linkNumber_.clear();
    if (source)
      emit selectNodeRequested(source);
    return;
  }
  const storage::LawsuitId id = currentId_;
  shown_ = id;
  page_.setPrintEnabled(true);
  page_.showLawsuitPage(id, page_.highlightWanted());
  // Only a selection made by the user marks the lawsuit seen, and only if showing the page did not
  // move the current node elsewhere.
  if (byUser && current_ == node)
    markSeen(node, tx(kJournalSeenSelect));
}

void LawsuitTreeController::clicked(TreeNode* node)
{
  Handling handling(*this);
  if (node && node->isLawsuit())
    markSeen(node, tx(kJournalSeenClick));
}

void LawsuitTreeController::markNotSeen(const std::vector<TreeNode*>& nodes)
{
  storage::DataSet& p = d_.processo();
  for (TreeNode* n : nodes) {
    // The first non-lawsuit or already-unseen node ends the whole loop and leaves the later nodes
    // unchanged. A failed post skips only that node.
    if (!n->isLawsuit() || n->overlay == TreeOverlay::kLawsuitNews)
      return;
    if (!defineNoAtual(n))
      return;
    try {
      d_.changeLog().setOrigin(tx(kJournalNotSeen));
      storage::EditScope edit(p);
      p.setLogical(storage::processo::Visto, false);
      if (!edit.post())
        continue;
    } catch (const std::exception&) {
      continue;
    }
    // The unseen marks go on the lawsuit and also on its court group and its folder.
    model_.setOverlay(n, TreeOverlay::kLawsuitNews);
    model_.setOverlay(n->parent, TreeOverlay::kCourtNews);
    model_.setOverlay(n->parent->parent, TreeOverlay::kFolderNews);
  }
}

void LawsuitTreeController::toggleSuspended(const std::vector<TreeNode*>& nodes)
{
  storage::DataSet& p = d_.processo();
  for (TreeNode* n : nodes) {
    if (!n->isLawsuit() || !defineNoAtual(n))
      return;
    try {
      d_.changeLog().setOrigin(tx(kJournalSuspend));
      storage::EditScope edit(p);
      // Flips the stored value, with a null value read as false.
      p.setLogical(storage::processo::Suspenso, !p.logical(storage::processo::Suspenso).value_or(false));
      if (!edit.post())
        continue;
    } catch (const std::exception&) {
      continue;
    }
    atualizaIconeProcesso(n);
    // Reselected without user origin, so the page shows the new state without marking the lawsuit
    // seen.
    selectionChanged({n}, false);
  }
}

bool LawsuitTreeController::currentSuspended()
{
  // Also false when the table is closed or the record cannot be found.
  if (!current_ || !current_->isLawsuit() || !d_.processo().isOpen() || !seek(currentId_))
    return false;
  return d_.processo().logical(storage::processo::Suspenso).value_or(false);
}

void LawsuitTreeController::markAllSeen(TreeNode* folder)
{
  if (!folder || folder->level() != 1)
    return;
  const storage::LawsuitId id = lawsuitOf(folder);
  d_.log(tx(kMarkAllLog).arg(folder->text).arg(id.folder));
  {
    storage::TmodDados::Busy busy(d_);
    storage::DataSet& p = d_.processo();
    // The folder code is padded on the left to four characters, so folder 7 gives "   7". This
    // string is used as a PRIMARYKEY prefix.
    const QString prefix = QStringLiteral("%1").arg(id.folder, 4);
    // Records already seen are skipped. A failing edit is ignored so that the other records are
    // still marked.
    for (uint32_t recno : p.recordsWithKey(QStringLiteral("PRIMARYKEY"), prefix)) {
      if (!p.go(recno) || p.logical(storage::processo::Visto).value_or(false))
        continue;
      try {
        storage::EditScope edit(p);
        p.setLogical(storage::processo::Visto, true);
        edit.post();
      } catch (const std::exception&) {
      }
    }
  }
  // Runs after the Busy scope has closed, and replaces every node's overlays from the table.
  recarregaArvore();
}

void LawsuitTreeController::toggleExpress(const std::vector<TreeNode*>& nodes)
{
  // Without an attached express list the command does nothing.
  if (!express_)
    return;
  storage::DataSet& p = d_.processo();
  for (TreeNode* n : nodes) {
    if (!n->isLawsuit())
      return;
    const storage::LawsuitId id = lawsuitOf(n);
    // The current node and identity are set directly, without positioning PROCESSO; the seeks
    // below do that when needed.
    current_ = n;
    currentId_ = id;
    // A node showing the express picture is taken out of the list. Its normal icon returns only
    // when the removal succeeded and the record was found.
    if (n->image == TreeImage::kExpress) {
      if (express_->remove(id) && seek(id))
        atualizaIconeProcesso(n);
      continue;
    }
    if (!seek(id))
      return;
    const QString meta = storage::OutrosMemo::value(p.memo(storage::processo::Outros), QStringLiteral("meta"));
    const QDate day = p.date(storage::processo::DtUltCons);
    // With a last-query date, the time field is read as hh:mm, so "14:05" gives that date at
    // 14:05. Without a date, a null QDateTime is passed.
    const QDateTime last =
        day.isValid() ? QDateTime(day, QTime::fromString(p.text(storage::processo::HrUltCons), QStringLiteral("hh:mm")))
                      : QDateTime();
    try {
      express_->add(id, meta, last);
    } catch (const std::exception&) {
      // The warning is shown once, and the remaining nodes are left untouched.
      prompt_.warning(tx(kAppTitle), tx(kExpressFailed));
      return;
    }
    const NodeLook look = LawsuitIcon::expressLook();
    model_.setImage(n, look.image, look.image);
    model_.setOverlay(n, look.overlay);
  }
}

bool LawsuitTreeController::acceptsLawsuitDrop(const TreeNode* target) const
{
  // A drop needs a lawsuit as the current node and a target below the root in a different folder.
  if (!target || target->level() == 0 || !current_ || !current_->isLawsuit())
    return false;
  const TreeNode* targetFolder = folderOf(const_cast<TreeNode*>(target));
  const TreeNode* ownFolder = folderOf(current_);
  return targetFolder && targetFolder != ownFolder;
}

bool LawsuitTreeController::dropLawsuit(TreeNode* target)
{
  if (!acceptsLawsuitDrop(target))
    return false;
  TreeNode* folder = folderOf(target);
  if (!prompt_.askYesNo(tx(kAppTitle), tx(kMoveQuestion).arg(folder->text)))
    return false;
  // The destination code comes from the folder node, resolved by name when the node holds none.
  // moveToFolder then places the lawsuit under its own court group in that folder.
  return LawsuitMove(d_, *this, prompt_).moveToFolder(lawsuitOf(folder).folder, folder->text);
}

}  // namespace workspace
