/*
 * Carries out what the page's link commands ask of the program: each override forwards to the main
 * window, the lawsuit workspace (its tree view, tree model, page and controller), the data
 * module's lawsuit table and record helpers, the court names or the desktop. The window is fetched
 * through its getter on every call, so a null window is met at call time. Table writes run inside
 * try blocks that log the exception through the data module and answer false or zero instead of
 * letting it escape. After a successful write the tree model is patched in place (node text, icon,
 * new node) rather than rebuilt. The documents window and the query-type change are callbacks set
 * from outside; while unset they do nothing or answer nullopt.
 */
#include "app/windows/pagecommandlink.h"

#include "app/commandtable.h"
#include "app/desktop.h"
#include "app/windows/tfrmprincipal.h"

#include "workspace/commands/windows/tfrmfase.h"
#include "workspace/page/widgets/pageviewer.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/widgets/ttreentvexmar.h"
#include "workspace/widgets/lawsuitworkspace.h"

#include "catalogue/courtnames.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitrecords.h"
#include "storage/linkrecords.h"
#include "storage/lawsuiteditscope.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/error.h"
#include "core/keys.h"

#include <QAction>
#include <QFile>
#include <QStringDecoder>
#include <QToolButton>

namespace app {

PageCommandLink::PageCommandLink(std::function<TfrmPrincipal*()> window, workspace::LawsuitWorkspace& workspace,
                                 storage::TmodDados& dados, const catalogue::CourtNames& courts, Desktop& desktop,
                                 QString updateDomain)
    : window_(std::move(window)), workspace_(workspace), dados_(dados), courts_(courts), desktop_(desktop),
      updateDomain_(std::move(updateDomain))
{
}

// Checked in order: a command-table entry marked unavailable gives NotAvailable (a name absent
// from the table passes), no window gives Missing, then a tool button of that name wins over a
// menu action of the same name; a disabled control is reported and never pressed.
PageCommandLink::Control PageCommandLink::clickControl(const QString& name)
{
  if (const CommandSpec* spec = CommandTable::find(name); spec && !spec->available)
    return Control::NotAvailable;
  // The getter may answer null, so it is asked on each click rather than held.
  TfrmPrincipal* window = window_();
  if (!window)
    return Control::Missing;
  if (QToolButton* button = window->button(name)) {
    if (!button->isEnabled())
      return Control::Disabled;
    button->click();
    return Control::Clicked;
  }
  if (QAction* item = window->action(name)) {
    if (!item->isEnabled())
      return Control::Disabled;
    item->trigger();
    return Control::Clicked;
  }
  return Control::Missing;
}

void PageCommandLink::scrollToAnchor(const QString& anchor) { workspace_.viewer()->scrollToNamedAnchor(anchor); }

QString PageCommandLink::programDir() const { return dados_.config().programDir(); }

// An unreadable file is only logged; the viewer keeps the page it had.
void PageCommandLink::loadPage(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    log(QStringLiteral("Não foi possível abrir a página ") + path);
    return;
  }
  const QByteArray bytes = file.readAll();
  // The page's own charset when it names one; UTF-8 otherwise.
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  if (!decoder.isValid())
    decoder = QStringDecoder(QStringDecoder::Utf8);
  workspace_.viewer()->loadPage(decoder(bytes));
}

bool PageCommandLink::openExternal(const QUrl& url) { return desktop_.openUrl(url); }

void PageCommandLink::log(const QString& line) { dados_.log(line); }

// Folder and court come from the controller's shown id; key, name, phase and last-proceeding date
// are read from the table row found by primary key. Nullopt when nothing is shown or that row can
// no longer be found. Key and phase are trimmed, the name is not.
std::optional<PageCommandLink::Lawsuit> PageCommandLink::shownLawsuit()
{
  const std::optional<storage::LawsuitId>& shown = workspace_.controller().shownLawsuit();
  if (!shown)
    return std::nullopt;
  storage::DataSet& p = dados_.processo();
  // Made before selectTag so that the switch to PRIMARYKEY on the shared table is tied to this
  // scope.
  storage::DataSet::KeepTag keep(p);
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  if (!p.seek(shown->indexKey()))
    return std::nullopt;
  return Lawsuit{shown->folder,
                 shown->court,
                 p.text(storage::processo::ChaveProc).trimmed(),
                 p.text(storage::processo::Nome),
                 p.text(storage::processo::Fase).trimmed(),
                 p.date(storage::processo::DtUltTram)};
}

bool PageCommandLink::showWholeHistory() { return workspace_.reloadShownPage(true); }

void PageCommandLink::refreshPage() { workspace_.refreshSelection(); }

QString PageCommandLink::backMemory() const { return workspace_.page().backMemory(); }

void PageCommandLink::setBackMemory(const QString& value) { workspace_.page().setBackMemory(value); }

// False when the model holds no node with that number; the tree view is left as it was.
bool PageCommandLink::selectByNumber(const QString& number)
{
  workspace::TreeNode* node = workspace_.model().localizaNumero(number);
  if (!node)
    return false;
  workspace_.tree()->selectNode(node);
  return true;
}

// The model is searched by the court's full name, so the number is turned into it first; the
// folder is the found node's parent's, and a node without a parent gives nullopt.
std::optional<int> PageCommandLink::folderInCourt(int court, const QString& number)
{
  const workspace::TreeNode* node = workspace_.model().localizaNoTribunal(courts_.fullName(court), number);
  if (!node || !node->parent)
    return std::nullopt;
  return node->parent->folder;
}

// A number not in the tree is ignored silently.
void PageCommandLink::selectInCourt(int court, const QString& number)
{
  if (workspace::TreeNode* node = workspace_.model().localizaNoTribunal(courts_.fullName(court), number))
    workspace_.tree()->selectNode(node);
}

bool PageCommandLink::setTitle(const Lawsuit& lawsuit, const QString& title, const QString& origin)
{
  return setField(lawsuit, storage::processo::Nome, title, origin, QStringLiteral("o nome"));
}

// The edit scope finds the row by folder, court and key and is given a not-found text naming the
// key; that failure or any exception from the write or the post becomes false, with the message
// logged.
bool PageCommandLink::setField(const Lawsuit& lawsuit, const char* field, const QString& value, const QString& origin,
                               const QString& what)
{
  try {
    storage::LawsuitEditScope edit(dados_, lawsuit.folder, lawsuit.court, lawsuit.key,
                                   QStringLiteral("Processo não encontrado: ") + lawsuit.key);
    edit.record().setText(field, value);
    edit.post(origin);
    return true;
  } catch (const std::exception& e) {
    dados_.log(QStringLiteral("Não foi possível alterar ") + what + QStringLiteral(" do processo ") + lawsuit.key +
               QStringLiteral(": ") + core::errorMessage(e));
    return false;
  }
}

// Keys are compared through indexUpper, so case does not matter. The first row with the same court
// and the same trimmed key in another place wins. Example: lawsuit in folder 3, court 7, key
// "abc"; row (3, 7, "ABC") is itself and is skipped, row (5, 7, "ABC ") trims to "ABC" and gives
// 5. When `key` differs from the lawsuit's own key, a row in the same folder is not skipped and
// that folder is returned.
std::optional<int> PageCommandLink::otherFolderWithKey(const Lawsuit& lawsuit, const QString& key)
{
  storage::DataSet& p = dados_.processo();
  storage::DataSet::KeepTag keep(p);
  const QString wanted = core::indexUpper(key);
  // Every hit is checked again below against court and trimmed key, so the index lookup only
  // narrows the scan; rows it cannot move to are passed over.
  for (const uint32_t recno : p.recordsWithKey(QStringLiteral("CHAVEPROC"), wanted)) {
    if (!p.go(recno))
      continue;
    const int folder = p.integer(storage::processo::CodPasta);
    const QString stored = core::indexUpper(p.text(storage::processo::ChaveProc).trimmed());
    if (p.integer(storage::processo::CodTrib) != lawsuit.court || stored != wanted)
      continue;
    if (folder == lawsuit.folder && stored == core::indexUpper(lawsuit.key))
      continue;  // the lawsuit itself
    return folder;
  }
  return std::nullopt;
}

QString PageCommandLink::folderName(int folder) { return storage::FolderRecords(dados_).folderName(folder); }

// False when the records helper refuses or throws. The tree node is looked up by the old key,
// which the model still holds, then renamed and given a fresh icon. A lawsuit absent from the tree
// still answers true, since the table change stands.
bool PageCommandLink::changeKey(const Lawsuit& lawsuit, const QString& newKey)
{
  try {
    if (!storage::LawsuitRecords(dados_).changeKey(lawsuit.folder, lawsuit.court, newKey, lawsuit.key))
      return false;
  } catch (const std::exception& e) {
    dados_.log(QStringLiteral("Falha alterando a chave do processo ") + lawsuit.key + QStringLiteral(": ") +
               core::errorMessage(e));
    return false;
  }
  workspace::TreeModel& model = workspace_.model();
  if (workspace::TreeNode* node = model.localizaPorCodigos(lawsuit.folder, lawsuit.court, lawsuit.key)) {
    model.setText(node, newKey);
    workspace_.controller().atualizaIconeProcesso(node);
  }
  return true;
}

// The window, possibly null, is the dialog's parent.
std::optional<QString> PageCommandLink::askPhase(const QString& current)
{
  return workspace::TfrmFase::ask(current, window_());
}

// The origin names the old and new phase: phase "A" changed to "B" is posted as "Altera Fase
// Processo A -> B".
bool PageCommandLink::setPhase(const Lawsuit& lawsuit, const QString& phase)
{
  return setField(lawsuit, storage::processo::Fase, phase,
                  QStringLiteral("Altera Fase Processo ") + lawsuit.phase + QStringLiteral(" -> ") + phase,
                  QStringLiteral("a fase"));
}

QString PageCommandLink::courtShortName(int court) { return courts_.shortName(court); }

QString PageCommandLink::situation() { return workspace_.page().situation(); }

// Only folder, court and key are filled; name, phase and date keep their defaults.
std::optional<PageCommandLink::Lawsuit> PageCommandLink::linkedLawsuit(const Lawsuit& of, bool originating)
{
  storage::LinkRecords links(dados_);
  const storage::LawsuitId id{of.folder, of.court, of.key};
  const std::optional<storage::LawsuitId> other = originating ? links.originatingOf(id) : links.derivedOf(id);
  if (!other)
    return std::nullopt;
  Lawsuit l;
  l.folder = other->folder;
  l.court = other->court;
  l.key = other->key;
  return l;
}

// The model is searched by court full name, folder name and key; false when there is no such node.
bool PageCommandLink::selectLawsuit(const Lawsuit& lawsuit)
{
  workspace::TreeNode* node = workspace_.model().localizaProcesso(
      courts_.fullName(lawsuit.court), storage::FolderRecords(dados_).folderName(lawsuit.folder), lawsuit.key);
  if (!node)
    return false;
  workspace_.tree()->selectNode(node);
  return true;
}

void PageCommandLink::unlink(const Lawsuit& of, bool originating)
{
  storage::LinkRecords links(dados_);
  const storage::LawsuitId id{of.folder, of.court, of.key};
  if (originating)
    links.unlinkOriginating(id);
  else
    links.unlinkDerived(id);
}

void PageCommandLink::startLink(const Lawsuit& source, bool originating)
{
  workspace_.startLink(originating ? workspace::LinkCreation::Mode::Originating : workspace::LinkCreation::Mode::Derived,
                       storage::LawsuitId{source.folder, source.court, source.key});
}

void PageCommandLink::editAnnotation() { workspace_.editAnnotation(); }

// Without a documents window set, the request is dropped.
void PageCommandLink::showDocuments(const Lawsuit& lawsuit, const QString& subfolder)
{
  if (documentsWindow_)
    documentsWindow_(lawsuit.key, subfolder);
}

// Nullopt both when no handler is set and whenever the handler answers nullopt.
std::optional<QString> PageCommandLink::askQueryTypeChange(const Lawsuit& lawsuit)
{
  if (!queryTypeChange_)
    return std::nullopt;
  return queryTypeChange_(storage::FolderRecords(dados_).folderName(lawsuit.folder), courts_.shortName(lawsuit.court),
                          lawsuit.key);
}

// On an exception the pending edit on the lawsuit table is cancelled before logging. After a
// successful insert the tree node is ensured under its folder and court names and shows the
// never-queried image in both image slots.
bool PageCommandLink::registerLawsuit(int folder, int court, const QString& number)
{
  try {
    if (!dados_.lawsuits().insertLawsuit(folder, court, number))
      return false;  // refused; the user was told
  } catch (const std::exception& e) {
    dados_.processo().cancel();
    dados_.log(QStringLiteral("Falha cadastrando o processo ") + number + QStringLiteral(": ") + core::errorMessage(e));
    return false;
  }
  workspace::TreeModel& model = workspace_.model();
  if (workspace::TreeNode* node = model.garanteProcesso(number, storage::FolderRecords(dados_).folderName(folder),
                                                        courts_.fullName(court), folder, court))
    model.setImage(node, workspace::TreeImage::kNeverQueried, workspace::TreeImage::kNeverQueried);
  return true;
}

// Answers the count of suspended lawsuits; a failure cancels the pending edit and answers 0, the
// same as when none were idle.
int PageCommandLink::suspendIdleLawsuits()
{
  try {
    return dados_.lawsuits().suspendIdle();
  } catch (const std::exception& e) {
    dados_.processo().cancel();
    dados_.log(QStringLiteral("Falha suspendendo processos sem movimentação: ") + core::errorMessage(e));
    return 0;
  }
}

}  // namespace app
