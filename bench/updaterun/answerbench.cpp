// Writing one robot answer into its lawsuit: the "R" line's payload read
// (JSON, typed answer) and written by the result writer (code page, history
// merge, memo and record writes) on a copy of the fixture installation. The
// answer carries 1 000 history entries; each run adds one new entry on top,
// so every write merges the whole history and changes the lawsuit.
//
//   BUILD/bench/updaterun/answer_bench --benchmark_repetitions=3
//
// CPU time per answer is the figure to read (target: under 2 ms).
#include "storage/structurefile.h"
#include "storage/tmoddados.h"
#include "update/results/resultwriter.h"
#include "update/robot/robotanswer.h"

#include "core/config.h"
#include "core/keys.h"
#include "core/scriptedprompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Court 26, folder 2: 8 history entries in the fixture.
constexpr int kFolder = 2;
constexpr int kCourt = 26;
const char* const kKey = "PJ.4494018-54.2009.8.17.0990";

bool copyFolder(const QString& from, const QString& to)
{
  QDir().mkpath(to);
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files)) {
    const QString target = to + u'/' + fi.fileName();
    if (!QFile::copy(fi.absoluteFilePath(), target))
      return false;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  }
  return true;
}

// A session on a copy of the fixture installation, kept for the process.
class Session {
public:
  static Session& get()
  {
    static Session s;
    return s;
  }
  storage::TmodDados* dados() { return dados_.get(); }

private:
  Session()
  {
    programDir_ = root_.filePath(QStringLiteral("Pleitor")) + u'/';
    if (!copyFolder(QStringLiteral(PLEITOR_SHARED_DIR "/fixtures/installation-v1/dados"),
                    programDir_ + QStringLiteral("dados")))
      return;
    storage::StructureFile::write(programDir_ + QStringLiteral("Stru.db"));
    core::TConfig::Environment env;
    env.programDir = programDir_;
    env.dataRoot = root_.filePath(QStringLiteral("home"));
    env.programDirSettingsFile = root_.filePath(QStringLiteral("registry.ini"));
    env.parkedBackupDir = root_.filePath(QStringLiteral("backup.plx"));
    env.reportError = [](const QString&) {};
    config_ = std::make_unique<core::TConfig>(env);
    dados_ = std::make_unique<storage::TmodDados>(*config_, prompt_);
    if (dados_->openSession() != storage::TmodDados::OpenOutcome::Opened)
      dados_.reset();
  }

  QTemporaryDir root_;
  QString programDir_;
  core::ScriptedPrompt prompt_;
  std::unique_ptr<core::TConfig> config_;
  std::unique_ptr<storage::TmodDados> dados_;
};

// The payload of a complete answer with `entries` history entries, the
// newest dated `newest` minutes after the others.
QString payload(int entries, int newest)
{
  QJsonArray andamentos;
  const QDateTime base(QDate(2020, 1, 1), QTime(9, 0));
  andamentos.append(QJsonObject{
      {QStringLiteral("data"), base.addDays(entries).addSecs(60 * newest).toString(Qt::ISODate)},
      {QStringLiteral("texto"), QStringLiteral("Juntada de petição nº %1 — manifestação da parte autora").arg(newest)}});
  for (int i = entries - 1; i > 0; --i)
    andamentos.append(QJsonObject{
        {QStringLiteral("data"), base.addDays(i).toString(Qt::ISODate)},
        {QStringLiteral("texto"),
         QStringLiteral("Publicado despacho nº %1: intime-se a parte ré para manifestação em 15 dias. Decisão "
                        "proferida pelo juízo da 3ª Vara Cível; ciência às partes.")
             .arg(i)}});
  const QString key = QString::fromLatin1(kKey);
  const QJsonObject resposta{
      {QStringLiteral("tipoResposta"), QStringLiteral("COMPLETA")},
      {QStringLiteral("data"), base.addDays(entries + 1).toString(Qt::ISODate)},
      {QStringLiteral("processo"),
       QJsonObject{{QStringLiteral("andamentos"), andamentos},
                   {QStringLiteral("partes"), QJsonArray{QJsonObject{{QStringLiteral("tipo"), QStringLiteral("Autor")},
                                                                     {QStringLiteral("nome"), QStringLiteral("Letícia Gonçalves")}}}}}},
      {QStringLiteral("pedido"), QJsonObject{{QStringLiteral("idOrgao"), kCourt},
                                             {QStringLiteral("codPasta"), kFolder},
                                             {QStringLiteral("tipoProcesso"), key.left(key.indexOf(u'.'))},
                                             {QStringLiteral("numeroProcesso"), key.mid(key.indexOf(u'.') + 1)}}}};
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{QStringLiteral("resposta"), resposta}}).toJson(QJsonDocument::Compact));
}

void BM_WriteAnswer(benchmark::State& state)
{
  storage::TmodDados* dados = Session::get().dados();
  if (!dados) {
    state.SkipWithError("the fixture installation did not open");
    return;
  }
  update::ResultHooks hooks;
  hooks.dequeue = [](int, int, const QString&) { return true; };
  hooks.addOccurrence = [](const QString&, const QString&) {};
  hooks.courtCode = [](const QString&) { return -1; };
  update::ResultWriter writer(*dados, std::move(hooks));
  const int entries = int(state.range(0));
  int run = 0;
  std::vector<QString> payloads;
  for (int i = 0; i < 64; ++i)
    payloads.push_back(payload(entries, i + 1));
  for (auto _ : state) {
    const QString& p = payloads[size_t(run++ % int(payloads.size()))];
    const update::RobotAnswer answer = update::RobotAnswer::read(p);
    const update::RobotAnswerOutcome outcome = writer.applyRobotAnswer(answer);
    if (outcome.status != update::RobotAnswerOutcome::Status::Stored) {
      state.SkipWithError("the answer was not stored");
      break;
    }
  }
  state.counters["answers/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteAnswer)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
