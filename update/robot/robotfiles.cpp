/*
 * Writes the robot's start files into the RobotPlx folder under the parent directory. One is a
 * shell script that picks a Java runtime, reads optional parameters and runs Maven's exec goal
 * with the port. The other is a Maven project, built with QXmlStreamWriter, whose exec plugin runs
 * java with five environment arguments, the robot's main class and the port. ensureStartFiles()
 * writes nothing once the script exists, and it writes the script last, so the script's presence
 * means the files before it were written too. writeFile() replaces a file only when its whole
 * content was written.
 */
#include "update/robot/robotfiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace update {

namespace {

// Our artifacts: group ids, parent project, the robot's main class
// and the artifact server that serves them.
constexpr char kOurGroup[] = "br.com.vexmar";
constexpr char kOurParent[] = "vexmar-parent";
constexpr char kRobotGroup[] = "br.com.vexmar.robot";
constexpr char kRobotMainClass[] = "br.com.vexmar.robot.pleitor.RobotPleitor";
// Each repository URL is this base with the repository's name appended, so the base must keep its
// trailing slash.
constexpr char kArtifactServer[] = "https://artefatos.vexmar.com.br/artifactory/";

// Takes the port as $1 and passes it to Maven as num.port. jre64 is used unless it is missing or
// the machine reports an i?86 architecture. A parametrosRobot.sh beside the script may override
// ROBOTP1 to ROBOTP5, which default to -Dp1 to -Dp5, and PLEITOR_ROBOT_SETTINGS may replace the
// settings path. exec replaces the shell with mvn, whose output goes to a per-computer file in
// logs/robot.
constexpr char kStartScript[] = R"SH(#!/bin/sh
# Starts the court-query robot; the program's listening port is the first argument.
VEXMAR_HOME=$(cd "$(dirname "$0")/.." && pwd)
ROBOT_DIR=$(cd "$(dirname "$0")" && pwd)
export VEXMAR_HOME
mkdir -p "$VEXMAR_HOME/logs/robot"

if [ ! -d "$VEXMAR_HOME/java/jre64" ]; then
  JAVA_HOME="$VEXMAR_HOME/java/jre"
else
  case "$(uname -m)" in
    i?86) JAVA_HOME="$VEXMAR_HOME/java/jre" ;;
    *) JAVA_HOME="$VEXMAR_HOME/java/jre64" ;;
  esac
fi

PATH="$JAVA_HOME/bin:$PATH"
M2_HOME="$VEXMAR_HOME/java/maven"
COMPUTERNAME=$(hostname)
MAVEN_OPTS="-Dorg.slf4j.simpleLogger.logFile=$VEXMAR_HOME/logs/robot/mvn$COMPUTERNAME.log"
export JAVA_HOME PATH M2_HOME COMPUTERNAME MAVEN_OPTS

SAIDA_FORMATO_NOVO=true
ROBOTP1=-Dp1
ROBOTP2=-Dp2
ROBOTP3=-Dp3
ROBOTP4=-Dp4
ROBOTP5=-Dp5
if [ -f "$ROBOT_DIR/parametrosRobot.sh" ]; then
  . "$ROBOT_DIR/parametrosRobot.sh"
fi
export SAIDA_FORMATO_NOVO ROBOTP1 ROBOTP2 ROBOTP3 ROBOTP4 ROBOTP5

exec "$VEXMAR_HOME/java/maven/bin/mvn" -s "${PLEITOR_ROBOT_SETTINGS:-$VEXMAR_HOME/java/.m2/settings.xml}" -U \
  -f "$ROBOT_DIR/robotPleitor.xml" exec:exec -Dnum.port="$1" \
  > "$VEXMAR_HOME/logs/robot/stdout$COMPUTERNAME.txt" 2>&1
)SH";

// Sets and exports ROBOTP1, the first of the five values the project passes to java as arguments.
constexpr char kFirefoxLine[] = "export ROBOTP1=-Dparam.PREF_WEBDRIVER=FIREFOX\n";

bool writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions, QString* error)
{
  QSaveFile f(path);
  // QSaveFile keeps the old file until commit(), so a failed open or a short write leaves it as it
  // was.
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
    if (error)
      *error = path + QStringLiteral(": ") + f.errorString();
    return false;
  }
  QFile::setPermissions(path, permissions);
  return true;
}

// Writes one repository element named by `element`, so the same helper serves repository and
// pluginRepository; its url is the server base plus `name`. strictSnapshots adds an always-update,
// fail-on-checksum policy inside snapshots.
void repository(QXmlStreamWriter& w, const char* element, const char* id, const char* name, bool snapshots,
                bool strictSnapshots)
{
  w.writeStartElement(QString::fromLatin1(element));
  w.writeTextElement(QStringLiteral("id"), QString::fromLatin1(id));
  w.writeTextElement(QStringLiteral("name"), QString::fromLatin1(name));
  w.writeTextElement(QStringLiteral("url"), QString::fromLatin1(kArtifactServer) + QString::fromLatin1(name));
  w.writeStartElement(QStringLiteral("snapshots"));
  w.writeTextElement(QStringLiteral("enabled"), snapshots ? QStringLiteral("true") : QStringLiteral("false"));
  if (strictSnapshots) {
    w.writeTextElement(QStringLiteral("updatePolicy"), QStringLiteral("always"));
    w.writeTextElement(QStringLiteral("checksumPolicy"), QStringLiteral("fail"));
  }
  w.writeEndElement();
  w.writeEndElement();
}

// Only the production profile is active by default, and only there does the snapshot repository
// get the strict policy; plugin repositories never do.
void profile(QXmlStreamWriter& w, const char* id, bool production)
{
  w.writeStartElement(QStringLiteral("profile"));
  w.writeTextElement(QStringLiteral("id"), QString::fromLatin1(id));
  if (production) {
    w.writeStartElement(QStringLiteral("activation"));
    w.writeTextElement(QStringLiteral("activeByDefault"), QStringLiteral("true"));
    w.writeEndElement();
  }
  w.writeStartElement(QStringLiteral("repositories"));
  repository(w, "repository", "central", "libs-release", false, false);
  repository(w, "repository", "snapshots", "libs-snapshot", true, production);
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("pluginRepositories"));
  repository(w, "pluginRepository", "central", "plugins-release", false, false);
  repository(w, "pluginRepository", "snapshots", "plugins-snapshot", true, false);
  w.writeEndElement();
  w.writeEndElement();
}

}  // namespace

RobotFiles::RobotFiles(QString parentDir) : parentDir_(std::move(parentDir))
{
  // The trailing slash lets folder() append "RobotPlx/" directly; an empty parent leaves a
  // relative path.
  if (!parentDir_.isEmpty() && !parentDir_.endsWith(u'/'))
    parentDir_ += u'/';
}

QString RobotFiles::folder() const
{
  return parentDir_ + QStringLiteral("RobotPlx/");
}

QString RobotFiles::scriptPath(bool homologation) const
{
  return folder() + QString::fromLatin1(homologation ? kHomologationScript : kScript);
}

bool RobotFiles::ensureStartFiles(QString* error) const
{
  const QString dir = folder();
  // The script alone decides: while it exists, a deleted project file is not written again.
  if (QFile::exists(dir + QString::fromLatin1(kScript)))
    return true;
  if (!QDir().mkpath(dir)) {
    if (error)
      *error = QStringLiteral("cannot create ") + dir;
    return false;
  }
  QFile port(dir + QString::fromLatin1(kPortFile));
  // A missing or unreadable port file writes no parameters file; a port file containing the text
  // checked here gets kFirefoxLine.
  if (port.open(QIODevice::ReadOnly) && port.readAll().contains("=FIREFOX")) {
    if (!writeFile(dir + QString::fromLatin1(kParameters), kFirefoxLine,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther, error))
      return false;
  }
  // The script must be executable by owner, group and others; the other files are only readable.
  const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  // && keeps the order: a failed project write skips the script, so the next call finds no script
  // and writes everything again.
  return writeFile(dir + QString::fromLatin1(kProject), mavenProject(),
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther, error) &&
         writeFile(dir + QString::fromLatin1(kScript), startScript(), executable, error);
}

QByteArray RobotFiles::startScript()
{
  return QByteArray(kStartScript);
}

QByteArray RobotFiles::mavenProject()
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("project"));
  // The POM namespace becomes the default, so every element below is in it without a prefix.
  w.writeDefaultNamespace(QStringLiteral("http://maven.apache.org/POM/4.0.0"));
  w.writeTextElement(QStringLiteral("modelVersion"), QStringLiteral("4.0.0"));
  w.writeStartElement(QStringLiteral("parent"));
  w.writeTextElement(QStringLiteral("groupId"), QString::fromLatin1(kOurGroup));
  w.writeTextElement(QStringLiteral("artifactId"), QString::fromLatin1(kOurParent));
  w.writeTextElement(QStringLiteral("version"), QStringLiteral("1.1.0"));
  w.writeEndElement();
  w.writeTextElement(QStringLiteral("artifactId"), QStringLiteral("robot-pleitor-runner"));
  w.writeTextElement(QStringLiteral("version"), QStringLiteral("1.0.0"));
  w.writeTextElement(QStringLiteral("packaging"), QStringLiteral("pom"));
  w.writeTextElement(QStringLiteral("name"), QStringLiteral("Robot Runner"));
  w.writeTextElement(QStringLiteral("description"), QStringLiteral("Executador do robot do Pleitor"));

  w.writeStartElement(QStringLiteral("dependencies"));
  w.writeStartElement(QStringLiteral("dependency"));
  w.writeTextElement(QStringLiteral("groupId"), QString::fromLatin1(kRobotGroup));
  w.writeTextElement(QStringLiteral("artifactId"), QStringLiteral("robot-pleitor"));
  w.writeTextElement(QStringLiteral("version"), QStringLiteral("1.0.1-SNAPSHOT"));
  w.writeEndElement();
  w.writeEndElement();

  w.writeStartElement(QStringLiteral("build"));
  w.writeStartElement(QStringLiteral("plugins"));
  w.writeStartElement(QStringLiteral("plugin"));
  w.writeTextElement(QStringLiteral("groupId"), QStringLiteral("org.codehaus.mojo"));
  w.writeTextElement(QStringLiteral("artifactId"), QStringLiteral("exec-maven-plugin"));
  w.writeStartElement(QStringLiteral("configuration"));
  w.writeTextElement(QStringLiteral("executable"), QStringLiteral("java"));
  w.writeStartElement(QStringLiteral("arguments"));
  // Writes ${env.ROBOTP1} to ${env.ROBOTP5}, filled from the variables the start script exports.
  for (int i = 1; i <= 5; ++i)
    w.writeTextElement(QStringLiteral("argument"), QStringLiteral("${env.ROBOTP%1}").arg(i));
  w.writeTextElement(QStringLiteral("argument"), QStringLiteral("-Dlog_console=false"));
  w.writeTextElement(QStringLiteral("argument"), QStringLiteral("-DCOMPUTERNAME=${env.COMPUTERNAME}"));
  w.writeTextElement(QStringLiteral("argument"), QStringLiteral("-classpath"));
  // The empty classpath element stands right after -classpath, in the place of its value.
  w.writeEmptyElement(QStringLiteral("classpath"));
  w.writeTextElement(QStringLiteral("argument"), QString::fromLatin1(kRobotMainClass));
  // num.port comes from the script's -Dnum.port="$1".
  w.writeTextElement(QStringLiteral("argument"), QStringLiteral("${num.port}"));
  w.writeEndElement();  // arguments
  w.writeEndElement();  // configuration
  w.writeEndElement();  // plugin
  w.writeEndElement();  // plugins
  w.writeEndElement();  // build

  w.writeStartElement(QStringLiteral("profiles"));
  // producao is active by default; desenvolvimento is active only when chosen.
  profile(w, "producao", true);
  profile(w, "desenvolvimento", false);
  w.writeEndElement();
  w.writeEndElement();  // project
  w.writeEndDocument();
  return out;
}

}  // namespace update
