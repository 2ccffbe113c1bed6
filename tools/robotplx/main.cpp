// robotplx: the court-query robot. Connects to the program's port on
// 127.0.0.1 and speaks the robot link; its court driver answers from a
// folder of recorded court answers, so a run works offline.
//
//   robotplx PORT [--answers DIR | --generate N] [--delay-ms N] [--slots N] [--refuse-header mapping|mensagem]
//            [--hold-header FILE] [--drop-after N] [--reconnect-after N]
//            [--split-lines] [--no-reconnect] [--transcript FILE]
//
// The answers folder defaults to "RobotPlx/respostas" under VEXMAR_HOME (the
// parent of the program directory; the start script sets it), or under the
// parent of the current folder. "--generate N" answers every lawsuit with a
// made-up answer of N history entries instead (GeneratedCourtDriver).
#include "courtdriver.h"
#include "robot.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Robot de consulta aos tribunais"));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("porta do Pleitor em 127.0.0.1"));
  const QCommandLineOption answers(QStringLiteral("answers"), QStringLiteral("pasta de respostas"), QStringLiteral("dir"));
  const QCommandLineOption delay(QStringLiteral("delay-ms"), QStringLiteral("tempo por processo"), QStringLiteral("ms"), QStringLiteral("0"));
  const QCommandLineOption parallel(QStringLiteral("slots"), QStringLiteral("processos consultados ao mesmo tempo (1 a 4)"), QStringLiteral("n"), QStringLiteral("4"));
  const QCommandLineOption refuse(QStringLiteral("refuse-header"), QStringLiteral("recusa o cabeçalho"), QStringLiteral("mapping|mensagem"));
  const QCommandLineOption hold(QStringLiteral("hold-header"), QStringLiteral("responde o cabeçalho só quando o arquivo existir"), QStringLiteral("file"));
  const QCommandLineOption drop(QStringLiteral("drop-after"), QStringLiteral("derruba a conexão após N respostas"), QStringLiteral("n"), QStringLiteral("-1"));
  const QCommandLineOption reconnect(QStringLiteral("reconnect-after"), QStringLiteral("abre nova conexão após N respostas"), QStringLiteral("n"), QStringLiteral("-1"));
  const QCommandLineOption split(QStringLiteral("split-lines"), QStringLiteral("envia cada linha em partes"));
  const QCommandLineOption once(QStringLiteral("no-reconnect"), QStringLiteral("termina quando a conexão fecha"));
  const QCommandLineOption transcript(QStringLiteral("transcript"), QStringLiteral("registra as linhas trocadas"), QStringLiteral("file"));
  const QCommandLineOption generate(QStringLiteral("generate"), QStringLiteral("responde todo processo com N andamentos gerados"), QStringLiteral("n"));
  parser.addOptions({answers, generate, delay, parallel, refuse, hold, drop, reconnect, split, once, transcript});
  parser.process(app);

  const QStringList positional = parser.positionalArguments();
  bool ok = false;
  const uint port = positional.isEmpty() ? 0 : positional.first().toUInt(&ok);
  if (!ok || port == 0 || port > 65535) {
    std::fprintf(stderr, "robotplx: porta inválida\n");
    return 2;
  }
  robotplx::Options options;
  options.port = static_cast<quint16>(port);
  QString home = qEnvironmentVariable("VEXMAR_HOME");
  if (home.isEmpty())
    home = QDir::current().absoluteFilePath(QStringLiteral(".."));
  options.answers = parser.isSet(answers) ? parser.value(answers) : home + QStringLiteral("/RobotPlx/respostas");
  options.delayMs = parser.value(delay).toInt();
  options.parallel = parser.value(parallel).toInt();
  options.refuseHeader = parser.value(refuse);
  options.holdHeaderFile = parser.value(hold);
  options.dropAfter = parser.value(drop).toInt();
  options.reconnectAfter = parser.value(reconnect).toInt();
  options.splitLines = parser.isSet(split);
  options.reconnect = !parser.isSet(once);
  options.transcript = parser.value(transcript);

  std::unique_ptr<robotplx::CourtDriver> driver;
  if (parser.isSet(generate)) {
    const int entries = parser.value(generate).toInt(&ok);
    if (!ok || entries < 1) {
      std::fprintf(stderr, "robotplx: número de andamentos inválido\n");
      return 2;
    }
    driver = std::make_unique<robotplx::GeneratedCourtDriver>(entries);
  } else {
    driver = std::make_unique<robotplx::FolderCourtDriver>(options.answers);
  }
  robotplx::Robot robot(options, std::move(driver));
  robot.start();
  return app.exec();
}
