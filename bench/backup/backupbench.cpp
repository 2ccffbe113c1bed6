// Backup and backup test against gzip -6 on the same files.
//
// The data: the fixture installation's data directory with its large files
// (processo.fpt, processo.dbf, agenda.dbf) repeated `scale` times, so the
// files compress as real tables do (repeats lie far beyond deflate's 32 KiB
// window). The archive holds the files a backup holds (no indexes).
//
//   BM_Backup/scale       TComprime: every file into one archive
//   BM_GzipBackup/scale   gzip -6 -c of the same files into one .gz
//   BM_Test/scale         TDescomprime: every block extracted to nowhere
//   BM_GzipTest/scale     gzip -t of that .gz
//
// Bytes processed are the files' bytes before compression; peak_MiB is this
// process's peak resident size during the run (reset before it);
// child_cpu_ms is gzip's user + system time per run (its work happens in a
// child process, outside the CPU column). BM_Backup compresses on a few
// threads: its CPU column is the whole process's.
#include "backup/diskmedium.h"
#include "backup/dostime.h"
#include "backup/tcomprime.h"
#include "backup/tdescomprime.h"

#include "bench/benchfolder.h"
#include "bench/peakmemory.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DataSet {
  BenchFolder folder;
  std::vector<std::pair<QString, QString>> files;  // stored name, path
  qint64 bytes = 0;
  QString archive;
  QString gz;
};

const char* const kFiles[][2] = {
    {"Pasta.dbf", "pasta.dbf"},         {"Processo.dbf", "processo.dbf"}, {"Links.dbf", "links.dbf"},
    {"Processo.fpt", "processo.fpt"},   {"Agenda.dbf", "agenda.dbf"},     {"Clientes.dbf", "clientes.dbf"},
    {"ProcsCliente.dbf", "procscliente.dbf"}, {"CCorrente.dbf", "ccorrente.dbf"}, {"PushAux.dbf", "pushaux.dbf"},
    {"RECORTE.DBF", "recorte.dbf"},     {"RECORTE.FPT", "recorte.fpt"},   {"INTIMACAO.DBF", "intimacao.dbf"},
    {"INTIMACAO.FPT", "intimacao.fpt"},
};

DataSet& dataSet(int scale)
{
  static std::map<int, std::unique_ptr<DataSet>> sets;
  auto& slot = sets[scale];
  if (slot)
    return *slot;
  slot = std::make_unique<DataSet>();
  DataSet& d = *slot;
  const QString from = QStringLiteral(PLEITOR_SHARED_DIR "/fixtures/installation-v1/dados/");
  const QString to = QString::fromStdString(d.folder.path()) + u'/';
  for (const auto& f : kFiles) {
    QFile in(from + QLatin1String(f[1]));
    if (!in.open(QIODevice::ReadOnly))
      throw std::runtime_error("fixture missing: " + (from + QLatin1String(f[1])).toStdString());
    const QByteArray bytes = in.readAll();
    const bool large = QByteArray(f[1]) == "processo.fpt" || QByteArray(f[1]) == "processo.dbf" ||
                       QByteArray(f[1]) == "agenda.dbf";
    QFile out(to + QLatin1String(f[1]));
    out.open(QIODevice::WriteOnly);
    for (int i = 0; i < (large ? scale : 1); ++i)
      out.write(bytes);
    d.bytes += out.size();
    d.files.emplace_back(QLatin1String(f[0]), out.fileName());
  }
  d.archive = to + QStringLiteral("bench.dvs");
  d.gz = to + QStringLiteral("bench.gz");
  return d;
}

void backupOnce(DataSet& d)
{
  backup::DiskMedium disk;
  backup::TComprime w(disk);
  w.create(d.archive);
  for (const auto& [name, path] : d.files) {
    auto f = disk.openRead(path);
    w.addFile(name, uint32_t(f->size()), backup::toDosDateTime(f->lastModified()));
    w.addFileData(*f, path);
  }
  w.close();
}

std::string gzipCommand(const DataSet& d, bool test)
{
  if (test)
    return "gzip -t '" + d.gz.toStdString() + "'";
  std::string cmd = "gzip -6 -c";
  for (const auto& f : d.files)
    cmd += " '" + f.second.toStdString() + "'";
  return cmd + " > '" + d.gz.toStdString() + "'";
}

// User + system time of the finished child processes, in ms.
double childCpuMs()
{
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Runs a shell command per iteration; its CPU time goes to child_cpu_ms.
void runEach(benchmark::State& state, const std::string& cmd)
{
  const double before = childCpuMs();
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0)
      state.SkipWithError("gzip failed");
  state.counters["child_cpu_ms"] = (childCpuMs() - before) / double(state.iterations());
}

void finish(benchmark::State& state, const DataSet& d)
{
  state.SetBytesProcessed(int64_t(state.iterations()) * d.bytes);
  state.counters["input_MiB"] = double(d.bytes) / (1024.0 * 1024.0);
}

void BM_Backup(benchmark::State& state)
{
  DataSet& d = dataSet(int(state.range(0)));
  PeakMemory::reset();
  const double start = PeakMemory::currentMiB();
  for (auto _ : state)
    backupOnce(d);
  state.counters["peak_MiB"] = PeakMemory::peakMiB();
  state.counters["start_MiB"] = start;
  state.counters["archive_MiB"] = double(QFileInfo(d.archive).size()) / (1024.0 * 1024.0);
  finish(state, d);
}

void BM_GzipBackup(benchmark::State& state)
{
  DataSet& d = dataSet(int(state.range(0)));
  runEach(state, gzipCommand(d, false));
  state.counters["archive_MiB"] = double(QFileInfo(d.gz).size()) / (1024.0 * 1024.0);
  finish(state, d);
}

void BM_Test(benchmark::State& state)
{
  DataSet& d = dataSet(int(state.range(0)));
  if (!QFileInfo::exists(d.archive))
    backupOnce(d);
  PeakMemory::reset();
  for (auto _ : state) {
    backup::DiskMedium disk;
    backup::TDescomprime r(disk);
    r.open(d.archive);
    backup::BlockHeader b;
    while (r.nextBlock(b))
      r.extract();
  }
  state.counters["peak_MiB"] = PeakMemory::peakMiB();
  finish(state, d);
}

void BM_GzipTest(benchmark::State& state)
{
  DataSet& d = dataSet(int(state.range(0)));
  if (!QFileInfo::exists(d.gz) && std::system(gzipCommand(d, false).c_str()) != 0)
    state.SkipWithError("gzip failed");
  runEach(state, gzipCommand(d, true));
  finish(state, d);
}

// Scale 6: about 21 MB; scale 24: about 77 MB (the largest file 51 MB).
BENCHMARK(BM_Backup)
    ->Arg(6)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_GzipBackup)->Arg(6)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Test)->Arg(6)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_GzipTest)->Arg(6)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
