/*
 * Builds the main lawsuit tree in one batched model update. It first adds a folder node for each
 * PASTA record, keyed by code in a hash. It then walks PROCESSO once, finds or adds the court
 * group under that folder, and appends the lawsuit node. Each lawsuit's picture and overlays come
 * either from the express look or from its flags through applyFlags. The same court name is
 * fetched from the catalogue only once per build.
 */
#include "workspace/tree/maintreebuilder.h"

#include "catalogue/courtnames.h"
#include "workspace/tree/expresslist.h"
#include "workspace/tree/lawsuiticon.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/progressreporter.h"
#include "storage/tmoddados.h"


#include <QHash>

namespace workspace {

const QString MainTreeBuilder::kRootText = QStringLiteral("Processos");

namespace {

QString fromStored(const std::string& bytes) { return storage::DataSet::fromStored(bytes); }

// Field positions of PROCESSO, looked up once per build.
struct LawsuitFields {
  // Field positions are resolved once here, so the record loop reads each value by index instead
  // of by field name for every record.
  explicit LawsuitFields(xbase::Table& t)
      : folder(t.field(storage::processo::CodPasta)), court(t.field(storage::processo::CodTrib)),
        key(t.field(storage::processo::ChaveProc)), suspended(t.field(storage::processo::Suspenso)),
        push(t.field(storage::processo::EstadoPush)), lastQuery(t.field(storage::processo::DtUltCons)),
        seen(t.field(storage::processo::Visto)), error(t.field(storage::processo::Erro))
  {
  }
  size_t folder, court, key, suspended, push, lastQuery, seen, error;
};

}  // namespace

void MainTreeBuilder::applyFlags(TreeModel& model, TreeNode* lawsuit, const LawsuitFlags& flags)
{
  // A news overlay is copied upward to the court group (parent) and the folder (grandparent), so
  // the lawsuit must sit at level 3. A non-news look never clears those marks; limpaMarcasAcima
  // does that.
  const NodeLook look = LawsuitIcon::look(flags);
  model.setImage(lawsuit, look.image, look.image);
  model.setOverlay(lawsuit, look.overlay);
  if (look.overlay == TreeOverlay::kLawsuitNews) {
    model.setOverlay(lawsuit->parent, TreeOverlay::kCourtNews);
    model.setOverlay(lawsuit->parent->parent, TreeOverlay::kFolderNews);
  }
}

void MainTreeBuilder::build(TreeModel& model, QStringList& courtsInUse, const ExpressList* express,
                            storage::ProgressReporter* progress)
{
  // Everything until the end of this function is one model reset, so the views see the finished
  // tree and no per-row signals.
  TreeModel::Update update(model);
  model.setRoot(kRootText);
  TreeNode* root = model.root();

  QHash<int, TreeNode*> folders;
  storage::DataSet& pasta = d_.pasta();
  for (bool more = pasta.top(); more && !pasta.eof(); more = pasta.skip()) {
    const int code = pasta.integer(storage::pasta::CodPasta);
    // QHash::insert replaces an earlier value, so with two folders of the same code both nodes are
    // added but lawsuits go only under the later one.
    folders.insert(code, model.addNode(root, pasta.text(storage::pasta::Nome), TreeImage::kFolder, code));
  }

  xbase::Table& t = d_.processo().table();
  const LawsuitFields f(t);
  if (progress) {
    progress->setValue(0);
    // One progress step per PROCESSO record, including records skipped for a missing folder.
    progress->setMaximum(int(t.recordCount()));
  }
  QHash<int, QString> courtNames;
  int step = 0;
  for (bool more = t.top(); more && !t.eof(); more = t.skip(1)) {
    if (progress)
      progress->setValue(++step);
    const int folderCode = int(t.number(f.folder));
    TreeNode* folder = folders.value(folderCode);
    if (!folder)
      continue;
    const int courtCode = int(t.number(f.court));
    // Caches the catalogue's full name per court code for the rest of the build.
    auto name = courtNames.find(courtCode);
    if (name == courtNames.end())
      name = courtNames.insert(courtCode, courts_.fullName(courtCode));
    TreeNode* group = nullptr;
    // A group is reused only when both its court code and its text match; the scan is linear over
    // the folder's groups.
    for (const auto& g : folder->children)
      if (g->court == courtCode && g->text == *name) {
        group = g.get();
        break;
      }
    if (!group) {
      group = model.addNode(folder, *name, TreeImage::kCourt, folderCode, courtCode);
      // courtsInUse is only ever appended to here, never cleared, so names from earlier builds
      // stay.
      if (!courtsInUse.contains(*name))
        courtsInUse.append(*name);
    }
    const QString key = fromStored(t.text(f.key));
    TreeNode* lawsuit = model.addNode(group, key, TreeImage::kNeverQueried, folderCode, courtCode);

    // Express lawsuits get the express picture and skip their flags, so they carry no overlay and
    // never mark their group or folder as having news.
    if (express && express->contains({folderCode, courtCode, key})) {
      const NodeLook look = LawsuitIcon::expressLook();
      model.setImage(lawsuit, look.image, look.image);
      continue;
    }
    LawsuitFlags flags;
    // A missing or unreadable logical value counts as false; an empty last-query date means never
    // queried.
    flags.suspended = t.logical(f.suspended).value_or(false);
    flags.pushState = QString::fromLatin1(t.text(f.push));
    flags.queried = !t.date(f.lastQuery).empty();
    flags.seen = t.logical(f.seen).value_or(false);
    flags.failed = !t.text(f.error).empty();
    applyFlags(model, lawsuit, flags);
  }
}

}  // namespace workspace
