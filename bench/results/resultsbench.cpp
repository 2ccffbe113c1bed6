// Applying robot answers to lawsuits with long histories: 10 000 answers,
// each with 1 000 history entries, written into 100 lawsuits of a copy of
// the shared installation (100 answers per lawsuit) whose stored histories
// hold about 1 000 entries as well.
//
// Every answer brings four entries newer than the stored ones, so every one
// changes its lawsuit: complete answers ("COMPLETA", every other round)
// replace the history, partial ones merge it (stored entries older than the
// answer's oldest are kept after it). An answer also carries three parties,
// five "outros" items, a meta object and a hearing, so the whole writer runs:
// JSON reading, the merge, the memo texts, the post and the agenda entry.
//
// Only reading each payload (RobotAnswer::read, as the robot channel reads an
// "R" line) and applyRobotAnswer() are timed (manual time); building the
// payloads is not. The stored histories are written by one untimed complete
// round first.
//
//   BM_ApplyAnswers/exclusive   tables opened exclusively (the single-user
//                               installation)
//   BM_ApplyAnswers/shared      tables opened shared, every post written
//                               through with its locks
//   BM_MergeHistory             the history part alone, no tables: reading a
//                               1 000-entry memo, the answer's list, the
//                               partial merge and the new memo lines
#include "bench/benchfolder.h"
#include "bench/peakmemory.h"

#include "update/results/resultwriter.h"
#include "update/results/tramitalines.h"
#include "update/results/tramitalist.h"
#include "update/robot/robotanswer.h"

#include "storage/fieldnames.h"
#include "storage/structurefile.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/scriptedprompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

constexpr int kLawsuits = 100;
constexpr int kRounds = 100;
constexpr int kEntries = 1000;
constexpr int kNewPerRound = 4;  // entries newer than the stored ones in each answer
// In UTC: the payloads are made without looking up the local time zone.
const QDateTime kOrigin(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);

const char* const kTexts[] = {
    "Juntada de petição intermediária<br>Protocolo nº 2024.001.%1",
    "Conclusos para despacho",
    "Publicado o despacho no Diário da Justiça Eletrônico em %1 - Intime-se a parte autora para manifestação",
    "Expedição de mandado de citação e intimação (%1)",
    "Decorrido prazo sem manifestação da parte ré",
    "Audiência de conciliação realizada<br>Resultado: sem acordo entre as partes. Ata nº %1",
};

// History entry k of a lawsuit: one every six hours from kOrigin.
QJsonObject entry(int lawsuit, int k)
{
  const QDateTime when = kOrigin.addSecs(qint64(k) * 6 * 3600);
  const QString text = QString::fromUtf8(kTexts[(k + lawsuit) % 6]).replace(QStringLiteral("%1"), QString::number(k));
  QJsonObject item{{QStringLiteral("data"), when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
                   {QStringLiteral("texto"), text}};
  if (k % 25 == 0)
    item.insert(QStringLiteral("metas"),
                QJsonArray{QJsonObject{{QStringLiteral("tipoMeta"), QStringLiteral("LINK")},
                                       {QStringLiteral("inicio"), 1},
                                       {QStringLiteral("fim"), 7},
                                       {QStringLiteral("valor"), QStringLiteral("https://pje.example.org/doc/%1").arg(k)}}});
  return item;
}

struct Target {
  int folder;
  int court;
  QString type;
  QString number;
};

// The answer of `round` for a lawsuit: entries newest first.
QString answer(const Target& t, int lawsuit, int round)
{
  QJsonArray entries;
  const int newest = kEntries + round * kNewPerRound;
  for (int k = newest; k > newest - kEntries; --k)
    entries.append(entry(lawsuit, k));
  QJsonArray parties;
  for (const char* role : {"Autor", "Réu", "Terceiro"})
    parties.append(QJsonObject{
        {QStringLiteral("titulo"), QString::fromUtf8(role)},
        {QStringLiteral("nomes"), QJsonArray{QStringLiteral("Parte %1 %2").arg(QString::fromUtf8(role)).arg(lawsuit)}},
        {QStringLiteral("advogados"),
         QJsonArray{QJsonObject{{QStringLiteral("titulo"), QStringLiteral("Advogado")},
                                {QStringLiteral("nome"), QStringLiteral("Dr. Fulano de Tal")},
                                {QStringLiteral("oab"), QStringLiteral("OAB/PE 12345")}}}}});
  QJsonArray others;
  for (int i = 1; i <= 5; ++i)
    others.append(QJsonObject{{QStringLiteral("chave"), QStringLiteral("Campo %1").arg(i)},
                              {QStringLiteral("valor"), QStringLiteral("Valor %1\nlinha 2").arg(i)}});
  const QJsonObject lawsuitData{
      {QStringLiteral("partes"), parties},
      {QStringLiteral("andamentos"), entries},
      {QStringLiteral("outros"), others},
      {QStringLiteral("audiencia"),
       QJsonObject{{QStringLiteral("data"), QStringLiteral("2030-03-%1T14:30:00").arg(10 + round % 18)},
                   {QStringLiteral("local"), QStringLiteral("Sala 3")}}}};
  const QJsonObject resposta{
      {QStringLiteral("pedido"), QJsonObject{{QStringLiteral("idOrgao"), t.court},
                                             {QStringLiteral("codPasta"), t.folder},
                                             {QStringLiteral("tipoProcesso"), t.type},
                                             {QStringLiteral("numeroProcesso"), t.number}}},
      {QStringLiteral("tipoResposta"), round % 2 == 0 ? QStringLiteral("COMPLETA") : QStringLiteral("PARCIAL")},
      {QStringLiteral("data"), kOrigin.addDays(300 + round).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
      {QStringLiteral("meta"), QJsonObject{{QStringLiteral("x"), round}, {QStringLiteral("ultimaPagina"), QStringLiteral("3")}}},
      {QStringLiteral("processo"), lawsuitData}};
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{QStringLiteral("resposta"), resposta}}).toJson(QJsonDocument::Compact));
}

// A copy of the shared installation with the result writer on it.
double threadCpuSeconds()
{
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

class AnswerInstallation {
public:
  explicit AnswerInstallation(bool shared)
  {
    const QString root = QString::fromStdString(folder_.path());
    const QString programDir = root + QStringLiteral("/Pleitor/");
    const QString source = QStringLiteral(PLEITOR_SHARED_DIR "/fixtures/installation-v1/dados/");
    QDir().mkpath(programDir + QStringLiteral("dados"));
    for (const QString& name : QDir(source).entryList(QDir::Files)) {
      QFile::copy(source + name, programDir + QStringLiteral("dados/") + name);
      QFile::setPermissions(programDir + QStringLiteral("dados/") + name, QFile::ReadOwner | QFile::WriteOwner);
    }
    storage::StructureFile::write(programDir + QStringLiteral("Stru.db"));
    core::TConfig::Environment env;
    env.programDir = programDir;
    env.dataRoot = root + QStringLiteral("/home");
    env.programDirSettingsFile = root + QStringLiteral("/registry.ini");
    env.parkedBackupDir = root + QStringLiteral("/backup.plx");
    env.reportError = [](const QString&) {};
    config_ = std::make_unique<core::TConfig>(env);
    config_->setSharedMode(shared);
    dados_ = std::make_unique<storage::TmodDados>(*config_, prompt_);
    if (dados_->openSession() != storage::TmodDados::OpenOutcome::Opened)
      throw std::runtime_error("the installation copy did not open");
    writer_ = std::make_unique<update::ResultWriter>(*dados_, update::ResultHooks{});

    storage::DataSet& p = dados_->processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    for (bool ok = p.top(); ok && !p.eof() && int(targets_.size()) < kLawsuits; ok = p.skip()) {
      const QString key = p.text(storage::processo::ChaveProc);
      const qsizetype dot = key.indexOf(u'.');
      targets_.push_back({p.integer(storage::processo::CodPasta), p.integer(storage::processo::CodTrib), key.left(dot),
                          key.mid(dot + 1)});
    }
  }

  struct Spent {
    double wall = 0;  // seconds
    double cpu = 0;   // seconds of this thread
  };

  // Applies the answers of `round` to every lawsuit; adds the time spent in
  // reading and writing them to `spent`.
  void applyRound(int round, Spent& spent, benchmark::State* state)
  {
    for (int i = 0; i < int(targets_.size()); ++i) {
      const QString payload = answer(targets_[size_t(i)], i, round);
      const double cpuStart = threadCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      const update::RobotAnswerOutcome out = writer_->applyRobotAnswer(update::RobotAnswer::read(payload));
      spent.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      spent.cpu += threadCpuSeconds() - cpuStart;
      if (out.status != update::RobotAnswerOutcome::Status::Stored || !out.changed) {
        if (state)
          state->SkipWithError(("answer not stored: " + out.errorText.toStdString()).c_str());
        return;
      }
    }
  }

private:
  BenchFolder folder_;
  core::ScriptedPrompt prompt_;
  std::unique_ptr<core::TConfig> config_;
  std::unique_ptr<storage::TmodDados> dados_;
  std::unique_ptr<update::ResultWriter> writer_;
  std::vector<Target> targets_;
};

void BM_ApplyAnswers(benchmark::State& state)
{
  const bool shared = state.range(0) != 0;
  for (auto _ : state) {
    AnswerInstallation inst(shared);
    AnswerInstallation::Spent setup, spent;
    inst.applyRound(0, setup, nullptr);  // the stored histories
    PeakMemory::reset();
    for (int round = 1; round <= kRounds && !state.error_occurred(); ++round)
      inst.applyRound(round, spent, &state);
    state.SetIterationTime(spent.wall);
    state.counters["answers"] = kLawsuits * kRounds;
    state.counters["ms_per_answer"] = spent.wall * 1000.0 / (kLawsuits * kRounds);
    state.counters["cpu_ms_per_answer"] = spent.cpu * 1000.0 / (kLawsuits * kRounds);
    state.counters["peak_MiB"] = PeakMemory::peakMiB();
  }
}
BENCHMARK(BM_ApplyAnswers)
    ->ArgName("shared")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_MergeHistory(benchmark::State& state)
{
  // The stored memo: round 0's entries as the writer leaves them.
  update::TramitaList stored;
  for (int k = kEntries; k > 0; --k) {
    const QJsonObject e = entry(0, k);
    const QString data = e.value(QStringLiteral("data")).toString();
    stored.incluiAndamento(QDate::fromString(data.left(10), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd/MM/yyyy")),
                           data.mid(11, 5), false, e.value(QStringLiteral("texto")).toString());
  }
  QString memo;
  stored.appendTextoTramita(memo);
  QList<QPair<QString, QString>> fresh;  // date, time
  QStringList texts;
  for (int k = kEntries + kNewPerRound; k > kNewPerRound; --k) {
    const QString data = entry(0, k).value(QStringLiteral("data")).toString();
    fresh.append({QDate::fromString(data.left(10), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd/MM/yyyy")),
                  data.mid(11, 5)});
    texts.append(entry(0, k).value(QStringLiteral("texto")).toString());
  }
  for (auto _ : state) {
    update::TramitaList old;
    old.carregaTramita(memo);
    update::TramitaList list;
    for (qsizetype i = 0; i < fresh.size(); ++i)
      list.incluiAndamento(fresh[i].first, fresh[i].second, false, texts[i]);
    const qint64 oldest = list.oldestKey();
    list.mesclaTramita(memo);
    list.appendOlderThan(old, oldest);
    QString written;
    list.appendTextoTramita(written);
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_MergeHistory)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
