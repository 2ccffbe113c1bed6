// The demo's robot: DEMO/RobotPlx/robotPleitor.sh runs our robot (copied
// beside it as "robotplx" by scripts/run-demo) on recorded court answers,
// one per demo lawsuit in DEMO/RobotPlx/respostas/<court>/<key>.json: the
// court's parties and lawyers, the history with a new entry for some
// lawsuits, the next hearing. A lawsuit whose last query failed has no
// answer, so the robot reports it as not found.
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

  // The recorded answer of one lawsuit ("resposta" without "pedido").
  static QJsonObject answerFor(const DemoLawsuit& lawsuit, int index, const QDate& today);
};

}  // namespace demo
