/*
 * Writes the demo's robot folder: a shell start script that runs robotplx from beside it and, for
 * the sample demo, one JSON answer per lawsuit. The answer is built from the lawsuit's own
 * parties, history and hearing. write() puts the script down first, then the answers under
 * respostas/<court>/<key>.json, skipping lawsuits that carry a queryError. It stops at the first
 * file it cannot write and reports that path through error. writeGenerated() writes the script
 * alone, with the entry count filled into its generating variant. answerFor() depends only on its
 * arguments, so the same lawsuits, order and day give the same files.
 */
#include "tools/demo/demorobot.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace demo {

namespace {

// The script finds its own directory before exec, so the demo folder can be moved or run from any
// working directory; the first argument is passed on unchanged.
constexpr char kScript[] = R"SH(#!/bin/sh
# The demo's robot: robotplx beside this script, answering from respostas/.
dir=$(cd "$(dirname "$0")" && pwd)
exec "$dir/robotplx" "$1" --answers "$dir/respostas"
)SH";

// A generated demo's: the robot makes up every answer, see demorobot.h.
constexpr char kGeneratedScript[] = R"SH(#!/bin/sh
# The demo's robot: robotplx beside this script, making up every answer.
dir=$(cd "$(dirname "$0")" && pwd)
exec "$dir/robotplx" "$1" --generate %1
)SH";

// Tested against the lawsuit's position in the list: indexes 0, 3, 6, … get a new entry; 1, 2, 4,
// 5 do not.
constexpr int kNewEntryEvery = 3;  // one lawsuit in three has news

// Joins date and time with 'T', using "00:00" when the time is empty: 2026-03-10 with "" gives
// "2026-03-10T00:00". The result carries no seconds; the hearing and answer dates append ":00"
// themselves, while history entries do not.
QString iso(const QDate& date, const QString& time)
{
  return date.toString(Qt::ISODate) + u'T' + (time.isEmpty() ? QStringLiteral("00:00") : time);
}

// One name per party; the "advogados" array is added only when a lawyer is given, so a party
// without one has no such key at all.
QJsonObject party(const QString& title, const QString& name, const QString& lawyer)
{
  QJsonObject p{{QStringLiteral("titulo"), title}, {QStringLiteral("nomes"), QJsonArray{name}}};
  if (!lawyer.isEmpty())
    p.insert(QStringLiteral("advogados"),
             QJsonArray{QJsonObject{{QStringLiteral("titulo"), QStringLiteral("Advogado")},
                                    {QStringLiteral("nome"), lawyer}}});
  return p;
}

// Creates the parent folders first, so a fresh respostas/<court>/ tree can be written into; true
// only when the whole buffer was written.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Owner read/write/execute and read/execute for group and others, so the shell can run it; the
// reason is stored only when error is not null.
bool writeScript(const QString& path, const QByteArray& text, QString* error)
{
  if (writeBytes(path, text) &&
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
    return true;
  if (error)
    *error = QStringLiteral("não foi possível gravar ") + path;
  return false;
}

}  // namespace

QString DemoRobot::folder(const QString& demoDir)
{
  return demoDir + QStringLiteral("/RobotPlx/");
}

QJsonObject DemoRobot::answerFor(const DemoLawsuit& l, int index, const QDate& today)
{
  QJsonArray history;
  // The new entry goes in before the recorded history, which is newest first, so it stays at the
  // top.
  if (index % kNewEntryEvery == 0)
    history.append(QJsonObject{{QStringLiteral("data"), iso(today, QStringLiteral("09:30"))},
                               {QStringLiteral("texto"), QStringLiteral("Juntada de petição")}});
  for (const HistoryEntry& e : l.history)
    history.append(QJsonObject{{QStringLiteral("data"), iso(e.date, e.time)}, {QStringLiteral("texto"), e.text}});
  QJsonObject processo{
      {QStringLiteral("partes"),
       QJsonArray{party(l.titleA, l.partyA, l.lawyerA), party(l.titleB, l.partyB, l.lawyerB)}},
      {QStringLiteral("andamentos"), history},
  };
  // The next hearing belongs to the lawsuit's object.
  if (l.hearing.isValid())
    processo.insert(QStringLiteral("audiencia"),
                    QJsonObject{{QStringLiteral("data"), iso(l.hearing, l.hearingTime) + QStringLiteral(":00")},
                                {QStringLiteral("local"), QStringLiteral("Sala de audiências")},
                                {QStringLiteral("descricao"), QStringLiteral("Audiência de instrução e julgamento")}});
  return QJsonObject{{QStringLiteral("tipoResposta"), QStringLiteral("COMPLETA")},
                     {QStringLiteral("data"), iso(today, QStringLiteral("10:00")) + QStringLiteral(":00")},
                     {QStringLiteral("processo"), processo}};
}

bool DemoRobot::write(const QString& demoDir, const std::vector<DemoLawsuit>& lawsuits, const QDate& today,
                      QString* error)
{
  const QString dir = folder(demoDir);
  if (!writeScript(dir + QStringLiteral("robotPleitor.sh"), kScript, error))
    return false;
  for (std::size_t i = 0; i < lawsuits.size(); ++i) {
    const DemoLawsuit& l = lawsuits[i];
    // No file for a failed lawsuit, so the robot finds no answer for it.
    if (!l.queryError.isEmpty())
      continue;
    const QString path = dir + QStringLiteral("respostas/%1/").arg(l.court) + l.key + QStringLiteral(".json");
    // The vector index is passed as the lawsuit's index, so which lawsuits get news depends on
    // their place in the list.
    if (!writeBytes(path, QJsonDocument(answerFor(l, static_cast<int>(i), today)).toJson())) {
      if (error)
        *error = QStringLiteral("não foi possível gravar ") + path;
      return false;
    }
  }
  return true;
}

bool DemoRobot::writeGenerated(const QString& demoDir, int entries, QString* error)
{
  // arg() replaces %1 in the script with the count, e.g. 50 gives "--generate 50".
  return writeScript(folder(demoDir) + QStringLiteral("robotPleitor.sh"),
                     QString::fromLatin1(kGeneratedScript).arg(entries).toUtf8(), error);
}

}  // namespace demo
