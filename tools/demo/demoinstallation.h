// The demo installation: a program folder with everything the program needs
// to start on sample data, and the canned data fake-services serves it.
//
//   DEMO/Pleitor/            program directory (the program file is copied
//                            in by scripts/run-demo)
//     pleitor.ini            shared settings; every service address on
//                            fake-services at 127.0.0.1 (pointServices)
//     orgaos.xml             the sample court catalogue
//     Stru.db                the structure file
//     dados/                 the data directory: folders, lawsuits (see
//                            demolawsuits.h: the sample ones, or with
//                            --lawsuits N that many generated ones), the
//                            hearings' appointments
//   DEMO/RobotPlx/           the robot's start script and recorded court
//                            answers (see demorobot.h)
//   DEMO/servicos/           fake-services' fixture folder
//     plx2/orgaos.xml        the file server's catalogue (same time stamp as
//                            the installed one, so it counts as current)
//     publicacao/            version check ("versao=": none newer) and notice
//     orgaos/sugestoes.json  the court-suggestion service's answers for a few
//                            unified numbers the demo has not registered
//   DEMO/home/               the user folders of the builder's own session
//   DEMO/logs/pleitor/       the program log (the parent directory's)
#pragma once

#include <QDate>
#include <QString>

namespace demo {

class DemoInstallation {
public:
  struct Options {
    QString demoDir;
    QString catalogueFile;  // the sample catalogue to install
    QDate today;            // dates of the sample data are relative to it
    int lawsuits = 0;       // above 0: that many generated lawsuits (ManyLawsuits)
                            // instead of the sample ones, answered by the robot's
                            // generator (DemoRobot::writeGenerated)
  };

  static QString programDir(const QString& demoDir);
  static QString servicesDir(const QString& demoDir);

  // Builds the installation into an empty (or missing) folder. False with
  // the reason.
  static bool build(const Options& options, QString* error);

  // Points every service of the installation at `base` ("http://127.0.0.1:N").
  static bool pointServices(const QString& demoDir, const QString& base, QString* error);
};

}  // namespace demo
