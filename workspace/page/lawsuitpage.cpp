/*
 * Connects the page reader and builder to the user interface through the prompt and the optional
 * hooks. montaPaginaProcesso reads the lawsuit, asks about missing or damaged data, builds the
 * page, and keeps its lines, highlight flag and situation for the caller. trataMostraMsgHtml
 * replaces those lines with a message page, while mostraPaginaInicial only returns the home page
 * text.
 */
#include "workspace/page/lawsuitpage.h"

#include "workspace/page/homepagebuilder.h"

#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/prompt.h"

namespace workspace {

const QString LawsuitPage::kMissingQuestion = QStringLiteral(
    "Esse processo parece ter sido movido eu exlcuido por outro usuário. \r\nPressione OK para atualizar a árvore "
    "de processos ou Cancelar para ignorar o problema. ");
const QString LawsuitPage::kDamagedOutrosQuestion = QStringLiteral(
    "As informações deste processo foram removidas por outro usuário ou podem estar corrompidas. Pressione \"Sim\" "
    "para Reconstruir a lista de processos ou \"Não\" para ignorar o problema.");
const QString LawsuitPage::kDamagedNotesQuestion = QStringLiteral(
    "As anotações deste processo parecem estar corrompidas. Pressione Sim para tentar consertar ou Não para ignorar "
    "o problema.");
const QString LawsuitPage::kBuildFailed = QStringLiteral(
    "Houve uma falha ao tentar acessar os dados do processo.Pode ser necessário consultá-lo novamente");

namespace {
const QString kCaption = QStringLiteral("Atenção");
}

LawsuitPage::LawsuitPage(storage::TmodDados& dados, const catalogue::CourtNames& courts, core::Prompt& prompt, Hooks hooks)
    : d_(dados), prompt_(prompt), hooks_(std::move(hooks)), reader_(dados, courts), theme_(dados.config().css())
{
  // The default clock captures dados by reference, so dados must outlive this page.
  if (!hooks_.clock)
    hooks_.clock = [&dados] { return dados.now(); };
}

bool LawsuitPage::montaPaginaProcesso(const storage::LawsuitId& lawsuit, bool showAll, bool highlight)
{
  // These are reset first, so any failure leaves an empty buffer and no highlight; situation_
  // keeps its previous value.
  buffer_.clear();
  highlighted_ = false;
  std::optional<LawsuitPageData> data;
  try {
    PageDataReader::Context context;
    context.inTree = hooks_.inTree;
    // Without the hook, the tree is taken to have a selection.
    context.treeHasSelection = hooks_.treeHasSelection ? hooks_.treeHasSelection() : true;
    context.backMemory = back_;
    context.showAll = showAll;
    data = reader_.read(lawsuit, context);
  } catch (const std::exception&) {
    prompt_.warning(kCaption, kBuildFailed);
    return false;
  }
  // No data means the lawsuit is gone. The tree is rebuilt only on a yes answer and when the hook
  // exists, and no page is built either way.
  if (!data) {
    if (prompt_.askYesNo(kCaption, kMissingQuestion) && hooks_.rebuildTree)
      hooks_.rebuildTree();
    return false;
  }

  PageOptions options;
  options.showAll = showAll;
  options.theme = theme_;
  options.now = hooks_.clock();
  // The history search applies only when highlighting was asked for; the notes search applies
  // whenever its hook is set.
  if (highlight && hooks_.historySearch)
    options.historySearch = hooks_.historySearch();
  if (hooks_.notesSearch)
    options.notesSearch = hooks_.notesSearch();

  // The page is still built after either damaged-data question.
  if (data->outrosDamaged && prompt_.askYesNo(kCaption, kDamagedOutrosQuestion)) {
    if (hooks_.rebuildTree)
      hooks_.rebuildTree();
    if (hooks_.reselectCurrent)
      hooks_.reselectCurrent();
  }
  if (data->hasNotes && data->notesDamaged && prompt_.askYesNo(kCaption, kDamagedNotesQuestion)) {
    // Sets stopBeforeNotes for the build and calls the editNotes hook before the page is built.
    options.stopBeforeNotes = true;
    if (hooks_.editNotes)
      hooks_.editNotes();
  }
  // The buffer is set only after a successful build.
  try {
    const BuiltPage page = LawsuitPageBuilder::build(*data, options);
    buffer_ = page.lines;
    highlighted_ = page.highlighted;
    situation_ = page.situation;
  } catch (const std::exception&) {
    prompt_.warning(kCaption, kBuildFailed);
    return false;
  }
  return true;
}

QString LawsuitPage::mostraPaginaInicial(const HomePageData& data)
{
  return HomePageBuilder::build(data).join(u'\n');
}

QString LawsuitPage::trataMostraMsgHtml(const QString& html)
{
  buffer_ = HomePageBuilder::message(html);
  return buffer_.join(u'\n');
}

}  // namespace workspace
