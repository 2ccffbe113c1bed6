// The robot's start files in the folder "RobotPlx" under the parent of the
// program directory:
//
//   robotPleitor.sh      the start script: /bin/sh, the listening port as its
//                        only argument; written only when absent, so an
//                        installation may put its own script there
//   robotPleitor.xml     the Maven project that runs the robot, written
//                        together with the script
//   parametrosRobot.sh   "export ROBOTP1=-Dparam.PREF_WEBDRIVER=FIREFOX" when
//                        "RobotPlxPort.xml" exists and contains "=FIREFOX";
//                        otherwise not touched here (the options window
//                        keeps the robot's browser choice in it)
//   robotPlxHomolog.sh   used instead of robotPleitor.sh in homologation
//                        mode; never written by the program
//
// The script reads parametrosRobot.sh (when present) after its defaults, so
// a line there overrides ROBOTP1..ROBOTP5.
#pragma once

#include <QByteArray>
#include <QString>

namespace update {

class RobotFiles {
public:
  explicit RobotFiles(QString parentDir);

  QString folder() const;  // parentDir + "RobotPlx/"
  QString scriptPath(bool homologation) const;

  // Writes the start files when "robotPleitor.sh" is missing. True when the
  // script exists afterwards; `error` tells why not.
  bool ensureStartFiles(QString* error = nullptr) const;

  static QByteArray startScript();
  static QByteArray mavenProject();

  static constexpr const char* kScript = "robotPleitor.sh";
  static constexpr const char* kHomologationScript = "robotPlxHomolog.sh";
  static constexpr const char* kProject = "robotPleitor.xml";
  static constexpr const char* kParameters = "parametrosRobot.sh";
  static constexpr const char* kPortFile = "RobotPlxPort.xml";

private:
  QString parentDir_;
};

}  // namespace update
