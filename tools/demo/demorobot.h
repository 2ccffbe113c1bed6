// The demo's robot: DEMO/RobotPlx/robotPleitor.sh runs our robot (copied
// beside it as "robotplx" by scripts/run-demo) on recorded court answers,
// one per demo lawsuit in DEMO/RobotPlx/respostas/<court>/<key>.json: the
// court's parties and lawyers, the history with a new entry for some
// lawsuits, the next hearing. A lawsuit whose last query failed has no
// answer, so the robot reports it as not found.
//
// A demo of generated lawsuits (pleitor-demo --lawsuits N) has no recorded
// answers: its start script runs the robot with "--generate 50", and the
// robot answers every lawsuit it is asked for at once with a complete
// answer of 50 history entries made from the lawsuit's key, the newest
// dated that day (see tools/robotplx/courtdriver.h).
#pragma once

#include "tools/demo/demolawsuits.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace demo {

class DemoRobot {
public:
  static QString folder(const QString& demoDir);  // DEMO/RobotPlx/

  // Writes the start script and the recorded answers. False with the reason.
  static bool write(const QString& demoDir, const std::vector<DemoLawsuit>& lawsuits, const QDate& today,
                    QString* error);

  // History entries of every answer in a generated demo.
  static constexpr int kGeneratedEntries = 50;

  // Writes the start script of a generated demo: the robot makes up an
  // answer of `entries` history entries for every lawsuit. False with the
  // reason.
  static bool writeGenerated(const QString& demoDir, int entries, QString* error);

  // The recorded answer of one lawsuit ("resposta" without "pedido").
  static QJsonObject answerFor(const DemoLawsuit& lawsuit, int index, const QDate& today);
};

}  // namespace demo
