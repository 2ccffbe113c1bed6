/*
 * Turns the query queue into one run's plan in a single pass. Lawsuits of courts the robot serves
 * become request lines. The rest become plug-in court entries and lawsuit rows. Robot short names
 * are looked up once per court and kept in a local cache. A new plug-in court entry starts
 * whenever the court differs from the last entry's, so the grouping depends on the queue having
 * been sorted first.
 */
#include "update/run/runplan.h"

#include "update/robot/robotrequestlist.h"
#include "update/run/courtdirectory.h"
#include "update/run/queryqueue.h"

#include "core/error.h"
#include "storage/progressreporter.h"

#include <QSet>

namespace update {

namespace {
constexpr int kProgressStep = 100;
}

RunPlan RunPlan::build(QueryQueue& queue, const CourtDirectory& courts, RobotRequestList& requests,
                       storage::ProgressReporter* progress)
{
  // Sorting first keeps the lawsuits of one court together. Without it, the same court could open
  // several entries and reach kMaxCourts sooner.
  queue.ordenaConsulta();
  const int count = queue.contaConsulta();
  if (progress) {
    progress->setText(tr("Enfileirando processos para atualização"));
    progress->setMaximum(count);
  }
  requests.clear();
  const QStringList robotList = courts.robotCourts();
  // Membership is tested against QString::number of the entry's court, so the comparison is made
  // as text.
  const QSet<QString> robot(robotList.begin(), robotList.end());
  QHash<int, QString> shortNames;

  RunPlan plan;
  for (int i = 0; i < count; ++i) {
    if (progress && i % kProgressStep == 0)
      progress->setValue(i);
    const auto entry = queue.leConsulta(i);
    if (!entry)
      throw core::Error(tr("linha %1 da fila ilegível").arg(i + 1));
    if (robot.contains(QString::number(entry->court))) {
      auto cached = shortNames.find(entry->court);
      if (cached == shortNames.end())
        cached = shortNames.insert(entry->court, courts.courtShortName(entry->court));
      requests.add(RobotRequest{entry->court, *cached, entry->folder, entry->key, entry->meta});
      continue;
    }
    if (plan.courts.isEmpty() || plan.courts.last().court != entry->court) {
      if (plan.courts.size() >= kMaxCourts)
        throw core::Error(tr("mais de %1 tribunais na consulta").arg(kMaxCourts));
      PluginCourt court;
      court.court = entry->court;
      court.name = courts.courtName(entry->court);
      court.waitSeconds = courts.waitSeconds(entry->court);
      // Taken before this court's first lawsuit is appended, so it is that lawsuit's index in
      // plan.lawsuits.
      court.firstIndex = static_cast<int>(plan.lawsuits.size());
      plan.courts.append(court);
    }
    PluginLawsuit lawsuit;
    lawsuit.courtIndex = static_cast<int>(plan.courts.size()) - 1;
    lawsuit.folder = entry->folder;
    lawsuit.key = entry->key.left(kKeyLength);
    plan.lawsuits.append(lawsuit);
    ++plan.courts.last().pending;
  }
  plan.robotRequests = requests.size();
  if (progress)
    progress->setValue(count);
  return plan;
}

}  // namespace update
