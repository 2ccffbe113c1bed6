/*
 * Starts the robot by first making sure its start files exist, then running the chosen script
 * under /bin/sh in the robot folder, with the port as its argument, through the process group.
 */
#include "update/robot/robotprocess.h"

namespace update {

RobotProcess::RobotProcess(QString parentDir) : files_(std::move(parentDir)) {}

bool RobotProcess::start(quint16 port, bool homologation, QString* error)
{
  if (!files_.ensureStartFiles(error))
    return false;
  return group_.start(QStringLiteral("/bin/sh"), {files_.scriptPath(homologation), QString::number(port)},
                      files_.folder(), error);
}

}  // namespace update
