// The robot's start files: written only when the script is missing, a shell
// script that really starts Maven the way the project file expects, the
// browser choice, and the Maven project itself.
#include "update/robot/robotfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using update::RobotFiles;

namespace {

// Creates the parent folders first, then writes the data. ASSERT_TRUE here only leaves this
// helper, so a failed open lets the calling test go on. With `executable`, only the owner's
// execute bit is added to the permissions the file was created with.
void write(const QString& path, const QByteArray& data, bool executable = false)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
  f.close();
  if (executable)
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Yields an empty array both for an empty file and for one that cannot be opened, so an empty
// expectation passes whether the file was written empty or never written.
QByteArray read(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder is the given root plus "/RobotPlx/". The production and homolog scripts differ only
// by name inside that folder.
TEST(RobotFiles, WrittenOnlyWhenTheScriptIsMissing)
{
  QTemporaryDir tmp;
  const RobotFiles files(tmp.path());
  EXPECT_EQ(files.folder(), tmp.path() + QStringLiteral("/RobotPlx/"));
  EXPECT_EQ(files.scriptPath(false), files.folder() + QStringLiteral("robotPleitor.sh"));
  EXPECT_EQ(files.scriptPath(true), files.folder() + QStringLiteral("robotPlxHomolog.sh"));

  // The first call, with no port file present, writes only the start script and the Maven project.
  // No parameter file is written, and the homolog script path is named but not created.
  ASSERT_TRUE(files.ensureStartFiles());
  EXPECT_EQ(read(files.folder() + QStringLiteral("robotPleitor.sh")), RobotFiles::startScript());
  EXPECT_EQ(read(files.folder() + QStringLiteral("robotPleitor.xml")), RobotFiles::mavenProject());
  EXPECT_FALSE(QFile::exists(files.folder() + QStringLiteral("parametrosRobot.sh")));
  EXPECT_FALSE(QFile::exists(files.folder() + QStringLiteral("robotPlxHomolog.sh")));

  // An installation's own script stays as it is, and so does the project.
  write(files.folder() + QStringLiteral("robotPleitor.sh"), "#!/bin/sh\nexec minha-versao \"$1\"\n");
  write(files.folder() + QStringLiteral("robotPleitor.xml"), "<project/>");
  // Both files now exist, so this call must succeed while writing neither. The installation's own
  // script and project come back byte for byte.
  ASSERT_TRUE(files.ensureStartFiles());
  EXPECT_EQ(read(files.folder() + QStringLiteral("robotPleitor.sh")), QByteArray("#!/bin/sh\nexec minha-versao \"$1\"\n"));
  EXPECT_EQ(read(files.folder() + QStringLiteral("robotPleitor.xml")), QByteArray("<project/>"));
}

TEST(RobotFiles, FirefoxChoiceWrittenFromThePortFile)
{
  // Each round gets a fresh temporary folder, so a parameter file written for the browser choice
  // cannot carry into the other round.
  for (const bool firefox : {true, false}) {
    SCOPED_TRACE(firefox);
    QTemporaryDir tmp;
    const RobotFiles files(tmp.path() + u'/');
    // The port file is searched as text rather than parsed as XML. The script test below writes
    // just "=FIREFOX" and gets the same browser line, while a CHROMIUM preference gives no line.
    write(files.folder() + QStringLiteral("RobotPlxPort.xml"),
          firefox ? "<x>PREF=FIREFOX</x>" : "<x>PREF=CHROMIUM</x>");
    ASSERT_TRUE(files.ensureStartFiles());
    // Any other preference may leave the file empty or absent, since read() gives an empty array
    // for both.
    EXPECT_EQ(read(files.folder() + QStringLiteral("parametrosRobot.sh")),
              firefox ? QByteArray("export ROBOTP1=-Dparam.PREF_WEBDRIVER=FIREFOX\n") : QByteArray());
  }
}

// The script run for real, with a stand-in "mvn" that records what it got.
TEST(RobotFiles, ScriptStartsMavenWithThePortTheProjectAndTheBrowser)
{
  struct Case {
    const char* name;
    bool jre64;
    bool firefox;
  };
  // Two cases cover both folder layouts and both browser choices. The second case adds jre64
  // beside jre, so JAVA_HOME shows which folder the script prefers.
  for (const Case c : {Case{"jre only", false, false}, Case{"jre64 and firefox", true, true}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    // The home is taken with its symbolic links resolved, and every expected path below is built
    // from this form.
    const QString home = QDir(tmp.path()).canonicalPath();
    const RobotFiles files(home);
    const QString record = home + QStringLiteral("/record.txt");
    // The mvn script written here records each argument, then JAVA_HOME, ROBOTP1 and VEXMAR_HOME,
    // one per line, into record.txt, whose path is fixed in the script text. It also prints one
    // line to standard output, which is checked later in the log folder.
    write(home + QStringLiteral("/java/maven/bin/mvn"),
          "#!/bin/sh\n{ for a in \"$@\"; do echo \"arg=$a\"; done; echo \"JAVA_HOME=$JAVA_HOME\"; "
          "echo \"ROBOTP1=$ROBOTP1\"; echo \"VEXMAR_HOME=$VEXMAR_HOME\"; } > \"" +
              record.toUtf8() + "\"\necho saida-do-maven\n",
          true);
    QDir().mkpath(home + QStringLiteral("/java/jre"));
    if (c.jre64)
      QDir().mkpath(home + QStringLiteral("/java/jre64"));
    if (c.firefox)
      write(files.folder() + QStringLiteral("RobotPlxPort.xml"), "=FIREFOX");
    ASSERT_TRUE(files.ensureStartFiles());

    QProcess sh;
    // The port 45678 is the script's only argument and must reach Maven as -Dnum.port=45678.
    sh.start(QStringLiteral("/bin/sh"), {files.scriptPath(false), QStringLiteral("45678")});
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, so `got` holds only recorded
    // lines.
    const QStringList got = QString::fromUtf8(read(record)).split(u'\n', Qt::SkipEmptyParts);
    const QString robotDir = home + QStringLiteral("/RobotPlx");
    // Only the first seven arguments are pinned, in order: the settings file under java/.m2, -U,
    // the project file, the exec goal and the port. Anything after them is not checked.
    EXPECT_EQ(got.mid(0, 7), (QStringList{"arg=-s", "arg=" + home + "/java/.m2/settings.xml", "arg=-U", "arg=-f",
                                          "arg=" + robotDir + "/robotPleitor.xml", "arg=exec:exec",
                                          "arg=-Dnum.port=45678"}));
    EXPECT_TRUE(got.contains(QStringLiteral("JAVA_HOME=") + home + (c.jre64 ? "/java/jre64" : "/java/jre")));
    // Without a port file ROBOTP1 is still set, to -Dp1.
    EXPECT_TRUE(got.contains(c.firefox ? QStringLiteral("ROBOTP1=-Dparam.PREF_WEBDRIVER=FIREFOX")
                                       : QStringLiteral("ROBOTP1=-Dp1")));
    EXPECT_TRUE(got.contains(QStringLiteral("VEXMAR_HOME=") + home));
    // Maven's own output goes to the robot log folder.
    QDir logs(home + QStringLiteral("/logs/robot"));
    // Exactly one stdout*.txt file must exist in logs/robot, holding the line mvn printed.
    const QStringList outputs = logs.entryList({QStringLiteral("stdout*.txt")}, QDir::Files);
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_EQ(read(logs.filePath(outputs.first())), QByteArray("saida-do-maven\n"));
  }
}

TEST(RobotFiles, MavenProjectNamesTheRunnerTheRobotAndTheExecPlugin)
{
  QXmlStreamReader xml(RobotFiles::mavenProject());
  QStringList path;
  QStringList arguments;
  QStringList profiles;
  QString rootNamespace;
  QMap<QString, QString> top;
  // Walks the project as a stream, keeping the names of the open elements as a path from the root.
  // Text is collected by where it sits, and argument order is kept as read.
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (path.isEmpty())
        rootNamespace = xml.namespaceUri().toString();
      path << xml.name().toString();
      // The classpath element has no text of its own, so its place among the arguments is recorded
      // at its start tag with a placeholder.
      if (path.join(u'/') == QLatin1String("project/build/plugins/plugin/configuration/arguments/classpath"))
        arguments << QStringLiteral("<classpath>");
    } else if (xml.isEndElement()) {
      path.removeLast();
    } else if (xml.isCharacters() && !xml.isWhitespace()) {
      const QString where = path.join(u'/');
      // A path of two names means a direct child of project, such as project/artifactId. A
      // dependency's deeper artifactId therefore never overwrites the project's own value.
      if (path.size() == 2)
        top[path.last()] = xml.text().toString();
      if (where == QLatin1String("project/build/plugins/plugin/configuration/arguments/argument"))
        arguments << xml.text().toString();
      if (where == QLatin1String("project/profiles/profile/id"))
        profiles << xml.text().toString();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(rootNamespace, QStringLiteral("http://maven.apache.org/POM/4.0.0"));
  EXPECT_EQ(top.value(QStringLiteral("modelVersion")), QStringLiteral("4.0.0"));
  EXPECT_EQ(top.value(QStringLiteral("artifactId")), QStringLiteral("robot-pleitor-runner"));
  EXPECT_EQ(top.value(QStringLiteral("packaging")), QStringLiteral("pom"));
  EXPECT_EQ(top.value(QStringLiteral("name")), QStringLiteral("Robot Runner"));
  EXPECT_EQ(top.value(QStringLiteral("description")), QStringLiteral("Executador do robot do Pleitor"));
  // Eleven arguments in all: five ROBOTP environment slots, four fixed ones (log flag, computer
  // name, -classpath and the classpath), the main class at index 9, and the port last.
  ASSERT_EQ(arguments.size(), 11);
  EXPECT_EQ(arguments.mid(0, 5), (QStringList{"${env.ROBOTP1}", "${env.ROBOTP2}", "${env.ROBOTP3}", "${env.ROBOTP4}",
                                              "${env.ROBOTP5}"}));
  EXPECT_EQ(arguments.mid(5, 4), (QStringList{"-Dlog_console=false", "-DCOMPUTERNAME=${env.COMPUTERNAME}",
                                              "-classpath", "<classpath>"}));
  // The main class is only required to contain a dot, so renaming it does not break this test.
  EXPECT_TRUE(arguments.at(9).contains(u'.'));  // the robot's main class
  EXPECT_EQ(arguments.last(), QStringLiteral("${num.port}"));
  EXPECT_EQ(profiles, (QStringList{"producao", "desenvolvimento"}));
  // The robot dependency, the plugin and the update policy sit deeper than the walk above
  // collects, so they are checked as raw text.
  const QByteArray text = RobotFiles::mavenProject();
  EXPECT_TRUE(text.contains("<artifactId>robot-pleitor</artifactId>"));
  EXPECT_TRUE(text.contains("<version>1.0.1-SNAPSHOT</version>"));
  EXPECT_TRUE(text.contains("<artifactId>exec-maven-plugin</artifactId>"));
  EXPECT_TRUE(text.contains("<updatePolicy>always</updatePolicy>"));
}

}  // namespace
