#include "tools/demo/demoinstallation.h"

#include "tools/demo/demolawsuits.h"
#include "tools/demo/demorobot.h"

#include "core/serviceaddresses.h"

#include "storage/creationstamp.h"
#include "storage/docsfolder.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitrecords.h"
#include "storage/linkrecords.h"
#include "storage/memoheader.h"
#include "storage/structurefile.h"
#include "storage/tmoddados.h"

#include "core/cnj.h"
#include "core/config.h"
#include "core/error.h"
#include "core/keys.h"
#include "core/scriptedprompt.h"

#include "xbase/file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace demo {

namespace {

// Until run-demo says where fake-services listens: an address where
// nothing answers, so the program never reaches out of the machine.
const QString kNowhere = QStringLiteral("http://127.0.0.1:1");

const char kNotice[] =
    "<p><b>Instalação de demonstração.</b> Os processos, partes e andamentos desta base são fictícios; "
    "os serviços on-line são simulados neste computador.</p>\n";

bool fail(QString* error, const QString& text)
{
  if (error)
    *error = text;
  return false;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The court-suggestion service's answers (fake-services reads
// "orgaos/sugestoes.json"): unified numbers the demo has not registered, on
// courts and query types the demo's lawsuits use, so the quick registration
// finds something to register. One of them exists under two courts.
QJsonObject suggestions()
{
  struct Sample {
    const char* sequence;
    const char* year;
    const char* segment;
    const char* tr;
    const char* origin;
    QList<QStringList> answers;  // court short name, query type, description
  };
  const QString firstDegree = QStringLiteral("Processo de 1º grau");
  const QString electronic = QStringLiteral("Processo eletrônico (PJe)");
  const Sample samples[] = {
      {"1012345", "2025", "8", "26", "0100", {{"TJSP", "TJ", firstDegree}}},
      {"1000456", "2025", "5", "02", "0031", {{"TRTSP", "NJ", electronic}}},
      {"5004321", "2025", "4", "03", "6100", {{"TRF3", "PJ", electronic}, {"TRF5", "01", electronic}}},
      {"0012345", "2024", "8", "17", "0001", {{"TJPE", "TJ", firstDegree}}},
  };
  QJsonObject out;
  for (const Sample& s : samples) {
    const QString sequence = QLatin1String(s.sequence), year = QLatin1String(s.year);
    const QString segment = QLatin1String(s.segment), tr = QLatin1String(s.tr), origin = QLatin1String(s.origin);
    const core::CnjNumber n{sequence, core::cnjCheckDigits(sequence, year, segment, tr, origin), year, segment, tr,
                            origin, {}};
    const QString number = n.formatted();
    QJsonArray answers;
    for (const QStringList& a : s.answers)
      answers.append(QJsonObject{{QStringLiteral("numero"), number},
                                 {QStringLiteral("orgao"), a[0]},
                                 {QStringLiteral("tipoConsulta"), a[1]},
                                 {QStringLiteral("descricao"), a[2]}});
    out.insert(number, answers);
  }
  return out;
}

// The service's answers for the demo's lawsuits that were never queried and
// whose first query failed: their number under the other query types of
// their court, which the page's "sugereChave:" link offers.
void addTypeChanges(QJsonObject& out, const std::vector<DemoLawsuit>& lawsuits)
{
  const QStringList types{QStringLiteral("NJ"), QStringLiteral("PJ"), QStringLiteral("TJ")};
  for (const DemoLawsuit& l : lawsuits) {
    if (l.queryError.isEmpty() || l.lastQuery.isValid())
      continue;
    const char* shortName = "";
    for (const DemoCourt& c : DemoLawsuits::courts())
      if (c.code == l.court)
        shortName = c.shortName;
    const QString own = l.key.section(u'.', 0, 0);
    QJsonArray answers;
    answers.append(QJsonObject{{QStringLiteral("numero"), l.cnj},
                               {QStringLiteral("orgao"), QLatin1String(shortName)},
                               {QStringLiteral("tipoConsulta"), own},
                               {QStringLiteral("descricao"), QStringLiteral("Consulta processual")}});
    for (const QString& type : types)
      if (type != own)
        answers.append(QJsonObject{{QStringLiteral("numero"), l.cnj},
                                   {QStringLiteral("orgao"), QLatin1String(shortName)},
                                   {QStringLiteral("tipoConsulta"), type},
                                   {QStringLiteral("descricao"), type == QLatin1String("NJ")
                                                                     ? QStringLiteral("Numeração única (CNJ)")
                                                                     : QStringLiteral("Processo eletrônico")}});
    out.insert(l.cnj, answers);
  }
}

// The documents of the first lawsuit: two files of the office's own
// documents folder, linked into the lawsuit's folder under "Docs" as the
// documents window links them (relative links: the demo may be moved).
bool writeDocuments(const QString& demoDir, const DemoLawsuit& lawsuit, QString* error)
{
  const QString office = demoDir + QStringLiteral("/documentos/");
  const std::optional<QString> folder =
      storage::DocsFolder::ensure(DemoInstallation::programDir(demoDir), lawsuit.key);
  if (!folder)
    return fail(error, QStringLiteral("não foi possível criar a pasta de documentos de ") + lawsuit.key);
  const std::pair<const char*, const char*> files[] = {
      {"Petição inicial.txt", "Petição inicial de %1 - versão protocolada.\n"},
      {"Procuração.txt", "Procuração ad judicia outorgada por %1.\n"},
  };
  for (const auto& [name, text] : files) {
    const QString path = office + QString::fromUtf8(name);
    if (!writeFile(path, QString::fromUtf8(text).arg(lawsuit.partyA).toUtf8()) ||
        !QFile::link(QDir(*folder).relativeFilePath(path), *folder + u'/' + QString::fromUtf8(name)))
      return fail(error, QStringLiteral("não foi possível gravar ") + path);
  }
  return true;
}

// The notice of the home page, naming the numbers the quick registration finds.
QByteArray notice(const QJsonObject& suggested)
{
  return QByteArray(kNotice) +
         QStringLiteral("<p>Para experimentar o cadastro rápido (Novo processo), digite um destes números: %1.</p>\n")
             .arg(suggested.keys().join(QStringLiteral(", ")))
             .toUtf8();
}

// Digits of a non-negative number, `width` at least (zeros in front).
void appendNumber(QString& out, int value, int width = 1)
{
  char digits[12];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = n; i < width; ++i)
    out += u'0';
  while (n > 0)
    out += QLatin1Char(digits[--n]);
}

// "Dt_n=dd/mm/yyyy", "Hr_n=hh:mm" (when there is a time) and "Txt_n=text"
// lines, n from 1 for the newest entry. Written piece by piece: a large
// demo writes millions of them.
QString historyMemo(const QString& header, const std::vector<HistoryEntry>& history)
{
  QString memo = header;
  memo.reserve(header.size() + qsizetype(history.size()) * 80);
  int n = 1;
  for (const HistoryEntry& e : history) {
    memo += QLatin1String("Dt_");
    appendNumber(memo, n);
    memo += u'=';
    appendNumber(memo, e.date.day(), 2);
    memo += u'/';
    appendNumber(memo, e.date.month(), 2);
    memo += u'/';
    appendNumber(memo, e.date.year(), 4);
    memo += QLatin1String("\r\n");
    if (!e.time.isEmpty()) {
      memo += QLatin1String("Hr_");
      appendNumber(memo, n);
      memo += u'=';
      memo += e.time;
      memo += QLatin1String("\r\n");
    }
    memo += QLatin1String("Txt_");
    appendNumber(memo, n);
    memo += u'=';
    memo += e.text;
    memo += QLatin1String("\r\n");
    ++n;
  }
  return memo;
}

void writeLawsuit(storage::TmodDados& d, int folder, const DemoLawsuit& l, const QDateTime& now)
{
  const storage::LawsuitId id{folder, l.court, l.key};
  storage::DataSet& p = d.processo();
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  if (!p.seek(id.indexKey()))
    throw core::Error(QStringLiteral("Processo não gravado: ") + l.key);
  d.changeLog().setOrigin(QStringLiteral("demo"));
  p.edit();
  p.setText(storage::processo::Nome, l.name);
  p.setNumber(storage::processo::Valor, l.value);
  p.setText(storage::processo::Fase, l.phase);
  p.setText(storage::processo::TitParteA, l.titleA);
  p.setText(storage::processo::ParteA, l.partyA);
  p.setText(storage::processo::TitAdvPteA, QStringLiteral("Advogado"));
  p.setText(storage::processo::AdvParteA, l.lawyerA);
  p.setText(storage::processo::TitParteB, l.titleB);
  p.setText(storage::processo::ParteB, l.partyB);
  p.setText(storage::processo::TitAdvPteB, QStringLiteral("Advogado"));
  p.setText(storage::processo::AdvParteB, l.lawyerB);
  p.setText(storage::processo::Relator, l.judge);
  p.setDate(storage::processo::DtProxAud, l.hearing);
  p.setText(storage::processo::HrProxAud, l.hearing.isValid() ? l.hearingTime : QString());
  p.setDate(storage::processo::DtUltTram, l.history.empty() ? QDate() : l.history.front().date);
  p.setLogical(storage::processo::Suspenso, l.suspended);
  p.setLogical(storage::processo::Visto, l.seen);
  const QString key = id.indexKey();
  if (!l.history.empty())
    p.setMemo(storage::processo::Tramita,
              historyMemo(storage::MemoHeader::line(storage::MemoKind::Tramita, key), l.history));
  if (!l.annotation.isEmpty())
    p.setMemo(storage::processo::Anotacao,
              storage::MemoHeader::line(storage::MemoKind::Anotacao, key) + l.annotation + "\r\n");
  p.setDate(storage::processo::DtUltCons, l.lastQuery);
  p.setText(storage::processo::HrUltCons, l.lastQuery.isValid() ? now.toString(QStringLiteral("hh:mm")) : QString());
  if (!p.post())
    throw core::Error(QStringLiteral("Processo não gravado: ") + l.key);
  if (!l.queryError.isEmpty())
    d.lawsuits().setQueryMessage(id, l.queryError);
}

void writeHearing(storage::TmodDados& d, int folder, const DemoLawsuit& l, const QDateTime& stamp)
{
  storage::DataSet& a = d.agenda();
  d.changeLog().setOrigin(QStringLiteral("demo"));
  a.append();
  a.setText(storage::agenda::DtCriacao, storage::creationStamp(stamp));
  a.setDate(storage::agenda::Data, l.hearing);
  a.setText(storage::agenda::Hora, l.hearingTime);
  a.setNumber(storage::agenda::CodPasta, folder);
  a.setNumber(storage::agenda::CodTrib, l.court);
  a.setText(storage::agenda::ChaveProc, core::indexUpper(l.key));
  a.setText(storage::agenda::Automatico, QStringLiteral("*"));
  a.setText(storage::agenda::Compromiss, QStringLiteral("Audiência: ") + l.name);
  a.setDate(storage::agenda::DtConcluso, l.hearing);
  a.setText(storage::agenda::HrConcluso, l.hearingTime);
  if (!a.post())
    throw core::Error(QStringLiteral("Compromisso não gravado: ") + l.key);
}

// What fillData writes: the folders, then each lawsuit in turn.
struct LawsuitSource {
  QStringList folders;
  int count = 0;
  std::function<DemoLawsuit(int)> lawsuit;
  std::vector<std::pair<int, int>> links;  // (originating, derived)
};

bool fillData(const DemoInstallation::Options& o, const LawsuitSource& source, QString* error)
{
  core::TConfig::Environment env;
  env.programDir = DemoInstallation::programDir(o.demoDir);
  env.dataRoot = o.demoDir + QStringLiteral("/home/data");
  env.programDirSettingsFile = o.demoDir + QStringLiteral("/home/registry.ini");
  env.parkedBackupDir = o.demoDir + QStringLiteral("/home/backup.plx");
  QStringList reported;
  env.reportError = [&](const QString& text) { reported << text; };
  core::TConfig config(env);
  core::ScriptedPrompt prompt;
  prompt.answer(core::Prompt::Answer::Yes);  // "Banco de dados não encontrado. Deseja criar um novo?"
  try {
    storage::TmodDados d(config, prompt);
    if (d.openSession() != storage::TmodDados::OpenOutcome::Opened)
      return fail(error, QStringLiteral("a sessão não abriu: ") + prompt.texts().join(u' '));
    // Tables made short at the first open are completed by the next one.
    d.closeAll();
    config.decrementRunCounter();
    if (d.openSession() != storage::TmodDados::OpenOutcome::Opened)
      return fail(error, QStringLiteral("a sessão não abriu: ") + prompt.texts().join(u' '));

    std::map<QString, int> folders;
    for (const QString& name : source.folders) {
      const int code = d.folders().insertFolder(name);
      if (code < 0)
        return fail(error, QStringLiteral("pasta não criada: ") + name);
      folders[name] = code;
    }
    const QDateTime now(o.today, QTime(8, 30));
    int hearings = 0;
    for (int i = 0; i < source.count; ++i) {
      const DemoLawsuit l = source.lawsuit(i);
      const int folder = folders.at(l.folder);
      if (!d.lawsuits().insertLawsuit(folder, l.court, l.key))
        return fail(error, QStringLiteral("processo não criado: ") + l.key + u' ' + prompt.texts().join(u' '));
      writeLawsuit(d, folder, l, now);
      if (l.hearing.isValid())
        writeHearing(d, folder, l, now.addMSecs(++hearings * 7));
    }
    for (const auto& [from, to] : source.links) {
      const DemoLawsuit a = source.lawsuit(from), b = source.lawsuit(to);
      d.linkRecords().link({folders.at(a.folder), a.court, a.key}, {folders.at(b.folder), b.court, b.key});
    }
    d.closeAll();
    config.decrementRunCounter();
    config.setChangedSinceBackup(false);
  } catch (const core::Error& e) {
    return fail(error, e.message() + u' ' + e.detail());
  } catch (const xbase::Error& e) {
    return fail(error, QString::fromStdString(e.what()));
  }
  if (!reported.isEmpty())
    return fail(error, reported.join(u' '));
  return true;
}

}  // namespace

QString DemoInstallation::programDir(const QString& demoDir) { return demoDir + QStringLiteral("/Pleitor/"); }

QString DemoInstallation::servicesDir(const QString& demoDir) { return demoDir + QStringLiteral("/servicos/"); }

bool DemoInstallation::build(const Options& o, QString* error)
{
  const QString program = programDir(o.demoDir);
  if (QFileInfo::exists(program + QStringLiteral("dados")))
    return fail(error, QStringLiteral("já existe uma instalação em ") + program);
  if (!QDir().mkpath(program))
    return fail(error, QStringLiteral("não foi possível criar ") + program);

  // The catalogue, installed and on the file server with one time stamp.
  QFile source(o.catalogueFile);
  if (!source.open(QIODevice::ReadOnly))
    return fail(error, QStringLiteral("catálogo não encontrado: ") + o.catalogueFile);
  QByteArray catalogue = source.readAll();
  if (o.lawsuits == 0) {
    // The sample court answers at once: the demo's plug-in courts wait
    // nothing between queries.
    for (const DemoCourt& c : DemoLawsuits::courts()) {
      if (c.robot)
        continue;
      const QRegularExpression wait(QStringLiteral("<orgao id=\"T%1\"[^>]*tempoEspera=\"(\\d+)\"").arg(c.code));
      QString text = QString::fromUtf8(catalogue);
      const QRegularExpressionMatch m = wait.match(text);
      if (m.hasMatch())
        text.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("0"));
      catalogue = text.toUtf8();
      if (!writeFile(program + QStringLiteral("trib%1.url").arg(c.code), (kNowhere + u'\n').toUtf8()))
        return fail(error, QStringLiteral("não foi possível gravar o endereço do tribunal %1").arg(c.code));
    }
  }
  const QString installed = program + QStringLiteral("orgaos.xml");
  const QString served = servicesDir(o.demoDir) + QStringLiteral("plx2/orgaos.xml");
  if (!writeFile(installed, catalogue) || !writeFile(served, catalogue))
    return fail(error, QStringLiteral("não foi possível gravar o catálogo"));
  const QDateTime stamp = QDateTime::currentDateTimeUtc().addSecs(-60);
  for (const QString& path : {installed, served}) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(stamp, QFileDevice::FileModificationTime))
      return fail(error, QStringLiteral("não foi possível datar ") + path);
  }
  const QString publication = servicesDir(o.demoDir) + QStringLiteral("publicacao/");
  const QJsonObject suggested = suggestions();
  const std::vector<DemoLawsuit> lawsuits = o.lawsuits > 0 ? std::vector<DemoLawsuit>() : DemoLawsuits::make(o.today);
  QJsonObject answers = suggested;
  addTypeChanges(answers, lawsuits);
  if (!writeFile(publication + QStringLiteral("versao.txt"), "versao=\n") ||
      !writeFile(publication + QStringLiteral("aviso.html"), notice(suggested)) ||
      !writeFile(servicesDir(o.demoDir) + QStringLiteral("orgaos/sugestoes.json"), QJsonDocument(answers).toJson()))
    return fail(error, QStringLiteral("não foi possível gravar os dados dos serviços"));

  storage::StructureFile::write(program + QStringLiteral("Stru.db"));
  if (!pointServices(o.demoDir, kNowhere, error))
    return false;
  if (o.lawsuits > 0) {
    const ManyLawsuits many(o.lawsuits, o.today);
    const LawsuitSource generated{many.folders(), many.count(), [&many](int i) { return many.lawsuit(i); }};
    return fillData(o, generated, error) && DemoRobot::writeGenerated(o.demoDir, DemoRobot::kGeneratedEntries, error);
  }
  const LawsuitSource sample{DemoLawsuits::folders(), int(lawsuits.size()),
                             [&lawsuits](int i) { return lawsuits[size_t(i)]; }, DemoLawsuits::links()};
  return fillData(o, sample, error) && writeDocuments(o.demoDir, lawsuits.front(), error) &&
         DemoRobot::write(o.demoDir, lawsuits, o.today, error);
}

bool DemoInstallation::pointServices(const QString& demoDir, const QString& base, QString* error)
{
  if (!core::ServiceAddresses::pointAll(programDir(demoDir) + QStringLiteral("pleitor.ini"), base, error))
    return false;
  // The sample demo's courts that the robot does not serve are queried by
  // the sample plug-in ("trib<N>.so", installed by scripts/run-demo for every
  // "trib<N>.url"), which reads the sample court of the same services.
  for (const DemoCourt& c : DemoLawsuits::courts()) {
    const QString file = programDir(demoDir) + QStringLiteral("trib%1.url").arg(c.code);
    if (c.robot || !QFileInfo::exists(file))
      continue;
    const QString url = QStringLiteral("%1/tribunal/%2/").arg(base).arg(c.code);
    if (!writeFile(file, url.toUtf8() + '\n'))
      return fail(error, QStringLiteral("não foi possível gravar o endereço do tribunal %1").arg(c.code));
  }
  return true;
}

}  // namespace demo
