// program_driver: the program as main() makes it (PleitorProgram, offscreen),
// on a demo installation of generated lawsuits, with a stopwatch around what
// only a user's hand can start: the tree rebuild ("Recarregar lista de
// processos", F5) and the page of a lawsuit chosen in the tree. Used by
// bench/program/run.sh; prints one line per measurement:
//
//   figure <TAB> name <TAB> wall ms <TAB> CPU ms (the whole process)
//   info <TAB> name <TAB> value
//
//   program_driver PROGRAMDIR LAWSUITS [ROUNDS]
//
// LAWSUITS is the N the demo was built with (pleitor-demo --lawsuits N): the
// lawsuits of 1 000 history entries are found from it (ManyLawsuits: 500,
// 1 500, ...). The environment (XDG folders, QT_QPA_PLATFORM) is the
// caller's, as for the program. Exit 0 when every measurement was taken.
//
// Figures:
//   startup_to_main_window  PleitorProgram made and started until the start-up
//                           has ended (tree built, home page shown)
//   tree_model_rebuild      the lawsuit tree's model built again from the tables
//                           and sorted, as F5 builds it (MainTreeBuilder and
//                           TreeOrder), without the view and the home page
//   f5_handler              F5: "itmAtualizar" triggered, to the end of its
//                           handler (the tree rebuilt, the view reset, the home
//                           page shown)
//   f5_until_idle           the same until the page has stayed unchanged for
//                           1.5 s: the publication server's two answers to the
//                           home page's queries each draw the home page again
//   home_page               "Início" with a lawsuit shown: the home page built
//                           and shown (handler only)
//   page_1000               a lawsuit of 1 000 entries selected in the tree
//                           until its page is laid out and painted (the page
//                           shows the newest 15 history rows)
//   page_1000_build         the same page's HTML alone (LawsuitPage, as the
//                           selection builds it)
//   page_1000_viewer        that HTML loaded into the viewer, laid out, painted
//   page_1000_all           the page with all 1 000 rows (what "find text"
//                           builds when the text is not among the 15), built,
//                           loaded, laid out and painted
//   page_1000_all_build     its HTML alone
//   close_unchanged         the window closed with no data changed: the
//                           integrity check, no backup
#include "app/principal.h"
#include "app/windows/pleitorprogram.h"
#include "app/windows/tfrmprincipal.h"

#include "catalogue/cataloguecourtnames.h"
#include "catalogue/courtcatalogue.h"

#include "tools/demo/demolawsuits.h"

#include "workspace/page/lawsuitpage.h"
#include "workspace/page/widgets/pageviewer.h"
#include "workspace/tree/maintreebuilder.h"
#include "workspace/tree/treeorder.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/scriptedprompt.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

double cpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Sample {
  double wall = 0;
  double cpu = 0;
};

Sample timed(const std::function<void()>& work)
{
  QElapsedTimer wall;
  const double cpu = cpuMs();
  wall.start();
  work();
  return {double(wall.nsecsElapsed()) / 1e6, cpuMs() - cpu};
}

void print(const char* name, const Sample& s)
{
  std::printf("figure\t%s\t%.2f\t%.2f\n", name, s.wall, s.cpu);
  std::fflush(stdout);
}

// Handles the pending events, or sleeps until some arrive (at most `ms`):
// waiting costs no CPU time.
void pump(int ms)
{
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(ms);
  QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms)
      return false;
    pump(20);
  }
  return true;
}

// Handles events until the page viewer has not changed for `quietMs`; the
// wall time (ms on `clock`) and CPU time at which the last change was done.
Sample untilQuiet(workspace::PageViewer& viewer, const QElapsedTimer& clock, int quietMs)
{
  bool changed = false;
  const QMetaObject::Connection watch =
      QObject::connect(&viewer, &QTextEdit::textChanged, &viewer, [&changed] { changed = true; });
  Sample lastDone{double(clock.nsecsElapsed()) / 1e6, cpuMs()};
  while (double(clock.nsecsElapsed()) / 1e6 - lastDone.wall < quietMs) {
    changed = false;
    pump(20);
    if (changed)
      lastDone = {double(clock.nsecsElapsed()) / 1e6, cpuMs()};
  }
  QObject::disconnect(watch);
  return lastDone;
}

// What the user sees: pending events handled, the page laid out to its end
// and the visible part painted.
void settle(workspace::PageViewer& viewer)
{
  QApplication::processEvents();
  viewer.document()->size();  // the layout runs to the end of the document
  viewer.viewport()->grab();
}

int fail(const char* what)
{
  std::fprintf(stderr, "program_driver: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
  if (argc < 3) {
    std::fprintf(stderr, "usage: program_driver PROGRAMDIR LAWSUITS [ROUNDS]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QString programDir = QString::fromLocal8Bit(argv[1]);
  const int count = QString::fromLocal8Bit(argv[2]).toInt();
  const int rounds = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 5;
  if (count <= 500)
    return fail("the demo has no lawsuit of 1 000 entries (LAWSUITS must be above 500)");

  // Start-up as main() does it, to the end of the start-up.
  app::PleitorProgram::Options options;
  options.environment.programDir = programDir;
  std::unique_ptr<app::PleitorProgram> program;
  const Sample start = timed([&] {
    program = std::make_unique<app::PleitorProgram>(std::move(options));
    if (program->start())
      return;
    waitUntil([&] { return program->principal() && program->principal()->started(); }, 600000);
  });
  if (!program->principal() || !program->principal()->started())
    return fail("the program did not start");
  print("startup_to_main_window", start);
  app::TfrmPrincipal& window = *program->window();
  auto* tree = window.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
  auto* viewer = window.findChild<workspace::PageViewer*>(QStringLiteral("HTML1"));
  QAction* reload = window.action(QStringLiteral("itmAtualizar"));
  storage::TmodDados* dados = program->principal()->dados();
  if (!tree || !viewer || !reload || !dados || !program->catalogue())
    return fail("the main window has no tree, page or reload command");
  waitUntil([] { return false; }, 500);  // the start-up's queued work passes
  std::printf("info\thome_page\t%lld characters of HTML, %lld lines of text\n",
              static_cast<long long>(viewer->builtHtml().size()),
              static_cast<long long>(viewer->toPlainText().count(u'\n')));

  const catalogue::CatalogueCourtNames courtNames(*program->catalogue());
  QElapsedTimer clock;
  clock.start();
  untilQuiet(*viewer, clock, 1500);  // the start-up's home page answers

  // The tree's model alone, as F5 builds it.
  for (int i = 0; i < rounds; ++i) {
    workspace::TreeModel model;
    QStringList courtsInUse;
    print("tree_model_rebuild", timed([&] {
            workspace::TreeModel::Update update(model);
            workspace::MainTreeBuilder(*dados, courtNames).build(model, courtsInUse);
            workspace::TreeOrder::apply(model, dados->config().treeSortOrder());
          }));
    if (model.nodeCount() != tree->treeModel()->nodeCount())
      return fail("the tree built apart differs from the window's");
  }
  std::printf("info\ttree_nodes\t%d\n", tree->treeModel()->nodeCount());

  // F5, the handler and until the page is quiet again.
  for (int i = 0; i < rounds; ++i) {
    const workspace::TreeNode* before = tree->treeModel()->root();
    const double cpu = cpuMs();
    const double start = double(clock.nsecsElapsed()) / 1e6;
    reload->trigger();
    const double handled = double(clock.nsecsElapsed()) / 1e6;
    const double handledCpu = cpuMs();
    if (tree->treeModel()->root() == before)
      return fail("the tree was not rebuilt");
    print("f5_handler", {handled - start, handledCpu - cpu});
    const Sample quiet = untilQuiet(*viewer, clock, 1500);
    print("f5_until_idle", {quiet.wall - start, quiet.cpu - cpu});
  }

  // The lawsuits of 1 000 entries, chosen in the tree in turn: each choice
  // builds its page (the one shown before is another lawsuit's).
  const demo::ManyLawsuits many(count, QDate::currentDate());
  std::vector<workspace::TreeNode*> nodes;
  for (int index = 500; index < count && int(nodes.size()) < std::max(2, rounds); index += 1000) {
    if (demo::ManyLawsuits::historySize(index) != demo::ManyLawsuits::kMaxHistory)
      return fail("a lawsuit expected to have 1 000 entries has not");
    if (workspace::TreeNode* node = tree->treeModel()->localizaNumero(many.lawsuit(index).key))
      nodes.push_back(node);
  }
  if (nodes.empty())
    return fail("no lawsuit of 1 000 entries in the tree");
  std::printf("info\tpages_of\t%d lawsuits of 1000 entries\n", int(nodes.size()));
  if (nodes.size() == 1)
    nodes.push_back(tree->treeModel()->root());  // alternate with the home page
  core::ScriptedPrompt prompt;
  workspace::LawsuitPage page(*dados, courtNames, prompt, {});
  for (int i = 0; i < rounds; ++i) {
    workspace::TreeNode* node = nodes[size_t(i) % nodes.size()];
    if (!node->isLawsuit())
      continue;
    const Sample shown = timed([&] {
      tree->selectNode(node);
      settle(*viewer);
    });
    // The page names the number without its query type.
    if (!viewer->toPlainText().contains(node->text.section(u'.', 1)))
      return fail("the page does not show the chosen lawsuit");
    print("page_1000", shown);

    // Its two halves, the same work once more.
    const storage::LawsuitId id{node->folder, node->court, node->text};
    QString html;
    const Sample build = timed([&] {
      if (page.montaPaginaProcesso(id, false, false))
        html = page.html();
    });
    if (html.isEmpty())
      return fail("the page of the chosen lawsuit was not built");
    print("page_1000_build", build);
    print("page_1000_viewer", timed([&] {
            viewer->loadPage(html);
            settle(*viewer);
          }));

    // Every history row: built, then shown.
    QString full;
    const Sample allBuild = timed([&] {
      if (page.montaPaginaProcesso(id, true, false))
        full = page.html();
    });
    const Sample allShown = timed([&] {
      viewer->loadPage(full);
      settle(*viewer);
    });
    if (viewer->toPlainText().count(u'\n') < demo::ManyLawsuits::kMaxHistory)
      return fail("the full page does not show every history row");
    print("page_1000_all", {allBuild.wall + allShown.wall, allBuild.cpu + allShown.cpu});
    print("page_1000_all_build", allBuild);
  }

  // "Início" from a lawsuit's page: the home page.
  QAction* home = window.action(QStringLiteral("btnInicio"));
  QToolButton* homeButton = window.button(QStringLiteral("btnInicio"));
  for (int i = 0; i < rounds && (home || homeButton); ++i) {
    tree->selectNode(nodes.front());
    untilQuiet(*viewer, clock, 1500);
    print("home_page", timed([&] {
            if (homeButton)
              homeButton->click();
            else
              home->trigger();
          }));
    if (tree->selectedNode() != tree->treeModel()->root())
      return fail("\"Início\" did not show the home page");
  }
  untilQuiet(*viewer, clock, 1500);

  // Closing without changes: the integrity check, no backup.
  print("close_unchanged", timed([&] {
          window.close();
          QApplication::processEvents();
        }));
  if (!program->principal()->shutDown())
    return fail("the window did not close in order");
  program.reset();
  return 0;
}
