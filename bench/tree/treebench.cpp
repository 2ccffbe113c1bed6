// The main lawsuit tree built from the tables: 50 000 lawsuits in 200
// folders and six courts, with the pictures and overlays of their states,
// then ordered by the default setting - what "Recarregar lista de
// processos" does. Once on the model alone, once with the tree control
// showing it (offscreen).
//
// The data directory is made once per run (not timed): a session opened on
// an empty folder creates the tables, then the rows are appended through the
// engine.
#include "bench/benchfolder.h"

#include "catalogue/courtlist.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/treepagehost.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "storage/fieldnames.h"
#include "storage/structurefile.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/scriptedprompt.h"

#include "xbase/codepage.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLawsuits = 50000;
constexpr int kFolders = 200;
const int kCourts[] = {7, 12, 20, 26, 35, 101};

class NoPage : public workspace::TreePageHost {
public:
  void forgetSituation() override {}
  void showHomePage() override {}
  void clearPage() override {}
  void setPrintEnabled(bool) override {}
  bool highlightWanted() const override { return false; }
  // Every page callback does nothing and no highlight is wanted, so a rebuild times only the
  // controller and the model, not any page.
  void showLawsuitPage(const storage::LawsuitId&, bool) override {}
  void showGroupPage(int, int, const QString&, const QString&) override {}
};

// An installation with the big table, shared by the benchmarks.
class BigInstallation {
public:
  // The steps run in a fixed order. The config comes first, then the structure file in the program
  // folder. Then a session is opened with the prompt already answered Yes, closed, and opened
  // again after the run counter is decremented. Only then are the rows appended.
  BigInstallation()
  {
    const QString root = QString::fromStdString(folder_.path());
    programDir_ = root + QStringLiteral("/Pleitor/");
    QDir().mkpath(programDir_);
    core::TConfig::Environment env;
    env.programDir = programDir_;
    env.dataRoot = root + QStringLiteral("/home");
    env.programDirSettingsFile = root + QStringLiteral("/registry.ini");
    env.parkedBackupDir = root + QStringLiteral("/backup.plx");
    env.reportError = [](const QString&) {};
    config_ = std::make_unique<core::TConfig>(env);
    storage::StructureFile::write(programDir_ + QStringLiteral("Stru.db"));
    dados_ = std::make_unique<storage::TmodDados>(*config_, prompt_);
    // The prompt is scripted before the first openSession, so any question that open asks gets
    // Yes.
    prompt_.answer(core::Prompt::Answer::Yes);
    dados_->openSession();
    dados_->closeAll();
    config_->decrementRunCounter();
    dados_->openSession();
    fill();
    // These are the same six codes as kCourts, so every lawsuit's court has a name and short name
    // in courts_.
    courts_.setCourt(7, QStringLiteral("Tribunal de Justiça de São Paulo"), QStringLiteral("TJSP"));
    courts_.setCourt(12, QStringLiteral("Tribunal Regional do Trabalho da 2ª Região"), QStringLiteral("TRTSP"));
    courts_.setCourt(20, QStringLiteral("Tribunal Regional Federal da 3ª Região"), QStringLiteral("TRF3"));
    courts_.setCourt(26, QStringLiteral("Tribunal de Justiça de Pernambuco"), QStringLiteral("TJPE"));
    courts_.setCourt(35, QStringLiteral("Tribunal Regional do Trabalho da 6ª Região"), QStringLiteral("TRTPE"));
    courts_.setCourt(101, QStringLiteral("Tribunal Regional Federal da 5ª Região"), QStringLiteral("TRF5"));
  }

  storage::TmodDados& dados() { return *dados_; }
  const catalogue::CourtList& courts() const { return courts_; }
  core::Prompt& prompt() { return prompt_; }

private:
  void fill()
  {
    // Folder names are converted to code page 850 before being stored. For example, f = 7 gives
    // "Pasta 007 - Ações".
    xbase::Table& pasta = dados_->pasta().table();
    for (int f = 1; f <= kFolders; ++f) {
      pasta.append();
      pasta.setNumber(storage::pasta::CodPasta, f);
      pasta.setText(
          storage::pasta::Nome,
          xbase::CodePage::utf8ToCp850(QStringLiteral("Pasta %1 - Ações").arg(f, 3, 10, QChar(u'0')).toStdString()));
      pasta.post();
    }
    xbase::Table& p = dados_->processo().table();
    const char* types[] = {"TJ", "01", "NJ", "PJ"};
    for (int i = 0; i < kLawsuits; ++i) {
      // Courts are dealt round-robin. For example, i = 8 gives kCourts[2], which is 20.
      const int court = kCourts[i % 6];
      // CNJ-like keys: NNNNNNN-DD.AAAA.J.TR.OOOO, distinct per row.
      const QString key = QStringLiteral("%1.%2-%3.%4.8.26.%5")
                              .arg(QLatin1String(types[(i / 7) % 4]))
                              .arg((i * 7919) % 9999999, 7, 10, QChar(u'0'))
                              .arg(i % 97, 2, 10, QChar(u'0'))
                              .arg(2005 + i % 19)
                              .arg(i % 1000, 4, 10, QChar(u'0'));
      p.append();
      // Because 31 and 200 share no factor, i*31 % 200 runs through all 200 residues in every 200
      // rows. Each folder therefore gets exactly 250 of the 50 000 lawsuits. For example, i = 7
      // goes to folder 1 + 217 % 200, which is 18.
      p.setNumber(storage::processo::CodPasta, 1 + (i * 31) % kFolders);
      p.setNumber(storage::processo::CodTrib, court);
      p.setText(storage::processo::ChaveProc, key.toStdString());
      // Every third row (i % 3 == 0) is left unseen and every 50th is suspended, so the tree has a
      // mix of states to draw.
      p.setLogical(storage::processo::Visto, i % 3 != 0);
      p.setLogical(storage::processo::Suspenso, i % 50 == 0);
      // The state character is picked by i % 6: i % 6 of 0 or 1 gives a space, 2 gives '0', 3
      // gives '2', 4 gives '3', and 5 gives '5'.
      p.setText(storage::processo::EstadoPush, std::string(1, "  0235"[i % 6]));
      // Every ninth row keeps an empty last-query date, and every 40th row gets an error text.
      if (i % 9 != 0)
        p.setDate(storage::processo::DtUltCons, "20240110");
      if (i % 40 == 0)
        p.setText(storage::processo::Erro, "ERRO_SITE");
      p.post();
    }
    // A single flush after all 50 000 appends writes the rows out before any benchmark reads them.
    p.flush();
  }

  BenchFolder folder_;
  QString programDir_;
  core::ScriptedPrompt prompt_;
  std::unique_ptr<core::TConfig> config_;
  std::unique_ptr<storage::TmodDados> dados_;
  catalogue::CourtList courts_;
};

BigInstallation& installation()
{
  // The installation is built on the first call, outside every timed loop, and both benchmarks
  // then share it.
  static BigInstallation big;
  return big;
}

void BM_TreeBuild(benchmark::State& state)
{
  BigInstallation& inst = installation();
  NoPage page;
  workspace::TreeModel model;
  workspace::LawsuitTreeController tree(inst.dados(), model, inst.courts(), inst.prompt(), page);
  int lawsuits = 0;
  // Each iteration rebuilds the whole tree from the tables. Passing the root to DoNotOptimize
  // keeps the result in use.
  for (auto _ : state) {
    tree.recarregaArvore();
    benchmark::DoNotOptimize(model.root());
  }
  // The counts are taken after timing ends and reflect the tree left by the last rebuild.
  for (workspace::TreeNode* n : model.nodesInOrder())
    lawsuits += n->isLawsuit();
  state.counters["lawsuits"] = lawsuits;
  state.counters["nodes"] = model.nodeCount();
}
BENCHMARK(BM_TreeBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TreeBuildWithView(benchmark::State& state)
{
  BigInstallation& inst = installation();
  NoPage page;
  workspace::TTreeNTVexmar view;
  // The view is sized and shown so that the offscreen platform lays it out as it would on screen.
  view.resize(300, 700);
  view.show();
  workspace::LawsuitTreeController tree(inst.dados(), *view.treeModel(), inst.courts(), inst.prompt(), page);
  // After every rebuild the root is expanded. processEvents inside the loop then runs the pending
  // events, so the view's own work is part of the timed figure.
  QObject::connect(&tree, &workspace::LawsuitTreeController::rebuilt, &view, &workspace::TTreeNTVexmar::expandRoot);
  for (auto _ : state) {
    tree.recarregaArvore();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TreeBuildWithView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
  // The offscreen platform is the default only when no platform is already set in the environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Arguments the benchmark library does not recognise end the run with status 1 before anything
  // is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
