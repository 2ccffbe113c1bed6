/*
 * Keeps one run's request list. add builds each request's JSON line, stores the request, marks it
 * unanswered and counts it for its court. setLines replaces the lines and drops the requests,
 * counts and unanswered set. Answers are matched to requests through an id made of court, folder
 * and key.
 */
#include "update/robot/robotrequestlist.h"

#include "core/keys.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace update {

void RobotRequestList::clear()
{
  lines_.clear();
  requests_.clear();
  counts_.clear();
  unanswered_.clear();
}

QString RobotRequestList::requestId(int court, int folder, const QString& key)
{
  // Court 5, folder 7 and key "abc.123" give "5|7|" followed by the key after core::indexUpper.
  return QString::number(court) + u'|' + QString::number(folder) + u'|' + core::indexUpper(key);
}

bool RobotRequestList::takeAnswered(int court, int folder, const QString& key)
{
  // QSet::remove is false when the id is absent, so an id never added, or a second answer to the
  // same request, gives false.
  return unanswered_.remove(requestId(court, folder, key));
}

QList<RobotRequest> RobotRequestList::takeUnanswered()
{
  QList<RobotRequest> out;
  // Walking requests_ keeps request order; removing each id means a second call returns nothing,
  // and duplicate requests sharing an id come out once.
  for (const RobotRequest& request : std::as_const(requests_))
    if (unanswered_.remove(requestId(request.court, request.folder, request.key)))
      out.append(request);
  return out;
}

void RobotRequestList::add(const RobotRequest& request)
{
  lines_.append(requestLine(request));
  requests_.append(request);
  unanswered_.insert(requestId(request.court, request.folder, request.key));
  // The linear search keeps courts in order of first appearance: courts 3, 5, 3 give (3,2), (5,1).
  for (auto& entry : counts_) {
    if (entry.first == request.court) {
      ++entry.second;
      return;
    }
  }
  counts_.append({request.court, 1});
}

void RobotRequestList::setLines(const QStringList& lines)
{
  lines_ = lines;
  requests_.clear();
  counts_.clear();
  unanswered_.clear();
}

QString RobotRequestList::requestLine(const RobotRequest& request)
{
  // The key is split at its first dot: "CNJ.0001.2" gives type "CNJ" and number "0001.2"; a key
  // without a dot becomes the type, with an empty number.
  const int dot = request.key.indexOf(u'.');
  QJsonObject pedido{
      {QStringLiteral("idOrgao"), request.court},
      {QStringLiteral("siglaOrgao"), request.courtShortName},
      {QStringLiteral("codPasta"), request.folder},
      {QStringLiteral("tipoProcesso"), dot < 0 ? request.key : request.key.left(dot)},
      {QStringLiteral("numeroProcesso"), dot < 0 ? QString() : request.key.mid(dot + 1)},
  };
  // Meta that is not a JSON object, or is an empty object, is left out without error.
  if (!request.meta.trimmed().isEmpty()) {
    const QJsonDocument meta = QJsonDocument::fromJson(request.meta.toUtf8());
    if (meta.isObject() && !meta.object().isEmpty())
      pedido.insert(QStringLiteral("meta"), meta.object());
  }
  const QJsonObject line{{QStringLiteral("pedido"), pedido}};
  return QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
}

}  // namespace update
