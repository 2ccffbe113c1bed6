#include "tools/demo/demolawsuits.h"

#include "core/cnj.h"

#include <algorithm>
#include <random>

namespace demo {

namespace {

// One kind of lawsuit: where it goes and how its parties are called.
struct Kind {
  const char* folder;
  std::vector<int> courts;
  std::vector<const char*> names;
  const char* titleA;
  const char* titleB;
  bool companyB;  // the other party is a company
};

const std::vector<Kind>& kinds()
{
  static const std::vector<Kind> k{
      {"Trabalhista",
       {12, 35},
       {"Reclamação trabalhista - horas extras", "Reclamação trabalhista - verbas rescisórias",
        "Reconhecimento de vínculo empregatício", "Adicional de insalubridade", "Equiparação salarial"},
       "Reclamante",
       "Reclamado",
       true},
      {"Cível - Cobranças",
       {7, 26, 6},
       {"Ação de cobrança", "Execução de título extrajudicial", "Ação monitória", "Despejo por falta de pagamento"},
       "Autor",
       "Réu",
       false},
      {"Família",
       {7, 26},
       {"Ação de alimentos", "Divórcio litigioso", "Guarda e regulamentação de visitas", "Inventário"},
       "Requerente",
       "Requerido",
       false},
      {"Previdenciário",
       {101, 20},
       {"Aposentadoria por tempo de contribuição", "Auxílio-doença", "Benefício assistencial (LOAS)",
        "Revisão de benefício"},
       "Autor",
       "Réu",
       true},
      {"Tributário",
       {20, 101, 7},
       {"Mandado de segurança - ICMS", "Ação anulatória de débito fiscal", "Embargos à execução fiscal",
        "Repetição de indébito"},
       "Impetrante",
       "Impetrado",
       true},
      {"Consumidor",
       {7, 6, 26},
       {"Indenização por danos morais", "Revisão de contrato bancário", "Cobrança indevida - telefonia",
        "Vício do produto"},
       "Autor",
       "Réu",
       true},
  };
  return k;
}

const char* const kPeople[] = {
    "Maria Aparecida dos Santos", "José Carlos Pereira",   "Ana Paula Ferreira",    "João Batista de Oliveira",
    "Francisca Lima Rodrigues",   "Antônio Marcos Alves",  "Luciana Gomes Ribeiro", "Paulo Henrique Souza",
    "Adriana Costa Martins",      "Carlos Eduardo Nunes",  "Patrícia Moura Araújo", "Rafael Teixeira Barros",
    "Juliana Cardoso Pinto",      "Marcelo Vieira Rocha",  "Fernanda Dias Carvalho", "Sebastião Lopes Mendes",
    "Cláudia Regina Freitas",     "Roberto Almeida Castro", "Sandra Helena Monteiro", "Thiago Farias Campos",
};

const char* const kCompanies[] = {
    "Instituto Nacional do Seguro Social - INSS", "Banco Horizonte S.A.",         "Construtora Alvorada Ltda.",
    "Supermercados Boa Compra Ltda.",             "Telefônica Conecta S.A.",      "Transportadora Rota Sul Ltda.",
    "Fazenda Pública do Estado",                  "União Federal (Fazenda Nacional)", "Hospital Santa Clara",
    "Metalúrgica Aço Forte Ltda.",                "Seguradora Amparo S.A.",       "Escola Caminho do Saber Ltda.",
};

const char* const kLawyers[] = {
    "Dra. Helena Martins (OAB/SP 182.334)", "Dr. Ricardo Nogueira (OAB/SP 215.907)",
    "Dra. Beatriz Salles (OAB/PE 31.552)",  "Dr. Gustavo Peixoto (OAB/RJ 140.218)",
    "Dra. Camila Rezende (OAB/SP 301.776)", "Dr. Fábio Quintela (OAB/PE 22.409)",
};

const char* const kJudges[] = {
    "Des. Antônio Carlos Villen", "Juíza Márcia Regina Prado", "Juiz Federal Rogério Tobias",
    "Des. Francisco Bandeira",    "Juíza do Trabalho Eliane Pedroso",
};

const char* const kPhases[] = {"Conhecimento", "Instrução", "Sentença", "Recurso", "Execução", "Arquivado"};

// Movements, oldest first; a lawsuit's history is the first few of them.
const char* const kMovements[] = {
    "Distribuído por sorteio",
    "Petição inicial recebida e autuada",
    "Conclusos para despacho",
    "Despacho: cite-se a parte ré",
    "Expedido mandado de citação",
    "Juntada de mandado de citação cumprido",
    "Juntada de contestação",
    "Intimação da parte autora para réplica - prazo de 15 dias",
    "Juntada de petição de réplica",
    "Audiência de conciliação realizada - sem acordo",
    "Despacho saneador: deferida a produção de prova pericial",
    "Laudo pericial juntado aos autos",
    "Conclusos para sentença",
    "Sentença: julgado procedente em parte o pedido",
    "Publicado no DJe o dispositivo da sentença",
    "Recurso interposto pela parte ré",
};

const char* const kNotes[] = {
    "Cliente pediu retorno até sexta-feira.\r\nConferir os cálculos do perito antes da audiência.",
    "\tLevar os holerites originais na audiência.\r\nTestemunhas: duas confirmadas.",
    "Acordo proposto pela outra parte: 60% do valor em 10 parcelas.",
    "Aguardar o trânsito em julgado para pedir o cumprimento de sentença.",
    "Documentos pendentes: comprovante de residência e procuração atualizada.",
};

class Random {
public:
  explicit Random(unsigned seed) : engine_(seed) {}
  int below(int n) { return int(engine_() % unsigned(n)); }
  template <class T, size_t N>
  const T& pick(const T (&items)[N]) { return items[below(int(N))]; }
  template <class T>
  const T& pick(const std::vector<T>& items) { return items[size_t(below(int(items.size())))]; }

private:
  std::mt19937 engine_;
};

QString cnjNumber(Random& r, const DemoCourt& court)
{
  for (;;) {
    const QString sequence = QStringLiteral("%1").arg(r.below(9999999) + 1, 7, 10, QLatin1Char('0'));
    const QString year = QString::number(2015 + r.below(10));
    const QString origin = QStringLiteral("%1").arg(r.below(400) + 1, 4, 10, QLatin1Char('0'));
    const QString digits = core::cnjCheckDigits(sequence, year, QLatin1String(court.segment),
                                                QLatin1String(court.tr), origin);
    if (digits.size() != 2)
      continue;
    core::CnjNumber n{sequence, digits, year, QLatin1String(court.segment), QLatin1String(court.tr), origin, {}};
    return n.formatted();
  }
}

// Movements of a long lawsuit after its first steps (kMovements).
const char* const kRoutine[] = {
    "Juntada de petição",
    "Conclusos para despacho",
    "Conclusos para decisão",
    "Publicado no DJe",
    "Intimação eletrônica expedida",
    "Decurso de prazo",
    "Certidão de publicação expedida",
    "Remetidos os autos à contadoria",
    "Recebidos os autos da contadoria",
    "Juntada de AR - positivo",
    "Expedição de ofício",
    "Juntada de ofício",
    "Despacho de mero expediente",
    "Vista à parte autora",
    "Vista à parte ré",
    "Juntada de substabelecimento",
    "Petição intermediária protocolada",
    "Expedido alvará de levantamento",
    "Cálculos homologados",
    "Penhora on-line (SISBAJUD) - resultado negativo",
    "Ato ordinatório praticado",
    "Embargos de declaração opostos",
    "Decisão: embargos de declaração rejeitados",
    "Aguardando decurso de prazo",
};

// A small, fast generator of its own (splitmix64): one per generated
// lawsuit, seeded with its number.
class Mix {
public:
  explicit Mix(quint64 seed) : state_(seed) {}
  quint64 next()
  {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return int(next() % quint64(n)); }
  template <class T, size_t N>
  const T& pick(const T (&items)[N]) { return items[below(int(N))]; }
  template <class T>
  const T& pick(const std::vector<T>& items) { return items[size_t(below(int(items.size())))]; }

private:
  quint64 state_;
};

constexpr quint64 kManySeed = 0x5EED2026ULL;

// The texts and times of the generated histories, made once and shared by
// every entry (QString copies share their data).
struct HistoryTexts {
  std::vector<QString> first;    // kMovements
  std::vector<QString> routine;  // kRoutine
  std::vector<QString> times;    // "09:00" .. "17:45"
  HistoryTexts()
  {
    for (const char* m : kMovements)
      first.push_back(QString::fromUtf8(m));
    for (const char* m : kRoutine)
      routine.push_back(QString::fromUtf8(m));
    for (int h = 9; h <= 17; ++h)
      for (int q = 0; q < 4; ++q)
        times.push_back(QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(q * 15, 2, 10, QLatin1Char('0')));
  }
};

const HistoryTexts& historyTexts()
{
  static const HistoryTexts t;
  return t;
}

const DemoCourt& courtOf(int code)
{
  for (const DemoCourt& c : DemoLawsuits::courts())
    if (c.code == code)
      return c;
  return DemoLawsuits::courts().front();
}

}  // namespace

const std::vector<DemoCourt>& DemoLawsuits::courts()
{
  static const std::vector<DemoCourt> c{
      {7, "TJ", "8", "26", true, "TJSP"},
      {12, "NJ", "5", "02", true, "TRTSP"},
      {101, "01", "4", "05", true, "TRF5"},
      {26, "TJ", "8", "17", false, "TJPE"},
      {35, "NJ", "5", "06", false, "TRTPE"},
      {20, "PJ", "4", "03", false, "TRF3"},
      {6, "TJ", "8", "19", false, "TJRJ"},
  };
  return c;
}

QStringList DemoLawsuits::folders()
{
  QStringList names;
  for (const Kind& k : kinds())
    names << QString::fromUtf8(k.folder);
  return names;
}

std::vector<DemoLawsuit> DemoLawsuits::make(const QDate& today)
{
  constexpr int kCount = 52;
  Random r(20240115);
  std::vector<DemoLawsuit> lawsuits;
  QStringList keys;
  for (int i = 0; i < kCount; ++i) {
    const Kind& kind = kinds()[size_t(i % int(kinds().size()))];
    const DemoCourt& court = courtOf(r.pick(kind.courts));
    DemoLawsuit l;
    l.folder = QString::fromUtf8(kind.folder);
    l.court = court.code;
    do {
      l.cnj = cnjNumber(r, court);
      l.key = QLatin1String(court.queryType) + u'.' + l.cnj;
    } while (keys.contains(l.key));
    keys << l.key;
    l.name = QString::fromUtf8(r.pick(kind.names));
    l.phase = QString::fromUtf8(r.pick(kPhases));
    l.value = double(1000 + r.below(250000)) + double(r.below(100)) / 100.0;
    l.titleA = QString::fromUtf8(kind.titleA);
    l.partyA = QString::fromUtf8(r.pick(kPeople));
    l.lawyerA = QString::fromUtf8(r.pick(kLawyers));
    l.titleB = QString::fromUtf8(kind.titleB);
    l.partyB = QString::fromUtf8(kind.companyB ? r.pick(kCompanies) : r.pick(kPeople));
    l.lawyerB = QString::fromUtf8(r.pick(kLawyers));
    l.judge = QString::fromUtf8(r.pick(kJudges));

    // History: the first movements of the list, a few days apart, the last
    // one at most two months ago; every fifth lawsuit has none yet.
    const int movements = i % 5 == 4 ? 0 : 2 + r.below(int(std::size(kMovements)) - 2);
    QDate day = today.addDays(-r.below(60));
    for (int m = movements - 1; m >= 0; --m) {
      const QString time = r.below(3) == 0 ? QString() : QStringLiteral("%1:%2").arg(9 + r.below(9), 2, 10, QLatin1Char('0')).arg(r.below(4) * 15, 2, 10, QLatin1Char('0'));
      l.history.push_back({day, time, QString::fromUtf8(kMovements[m])});
      day = day.addDays(-(3 + r.below(25)));
    }
    // Every sixth lawsuit has a hearing in the coming weeks.
    if (i % 6 == 1) {
      l.hearing = today.addDays(1 + r.below(30));
      l.hearingTime = QStringLiteral("%1:%2").arg(9 + r.below(8), 2, 10, QLatin1Char('0')).arg(r.below(2) * 30, 2, 10, QLatin1Char('0'));
    }
    if (i % 5 == 2)
      l.annotation = QString::fromUtf8(r.pick(kNotes));
    if (i == 9 || i == 31)
      l.queryError = QStringLiteral("Processo não encontrado no site do tribunal");
    l.lastQuery = movements > 0 ? today.addDays(-r.below(3)) : QDate();
    l.seen = !(movements > 0 && r.below(4) == 0);
    l.suspended = i == 17 || i == 44;
    lawsuits.push_back(std::move(l));
  }
  return lawsuits;
}

// ---- ManyLawsuits --------------------------------------------------------------

ManyLawsuits::ManyLawsuits(int count, const QDate& today) : count_(count), today_(today)
{
  const int kindCount = int(kinds().size());
  const int folderCount = std::min(kMaxFolders, std::max(std::min(count, kindCount), count / 20));
  for (int f = 0; f < folderCount; ++f)
    folders_ << QStringLiteral("%1 %2")
                    .arg(QString::fromUtf8(kinds()[size_t(f % kindCount)].folder))
                    .arg(f / kindCount + 1, 3, 10, QLatin1Char('0'));
}

int ManyLawsuits::historySize(int index)
{
  if (index % 1000 == 500)
    return kMaxHistory;
  Mix r(kManySeed ^ (quint64(index) << 20) ^ 0xA11CEULL);
  const int band = r.below(100);
  if (band == 0)
    return 400 + r.below(kMaxHistory - 400 + 1);
  if (band <= 10)
    return 80 + r.below(400 - 80);
  return kMinHistory + r.below(80 - kMinHistory);
}

DemoLawsuit ManyLawsuits::lawsuit(int index) const
{
  Mix r(kManySeed ^ quint64(index));
  DemoLawsuit l;
  const int folder = r.below(int(folders_.size()));
  const Kind& kind = kinds()[size_t(folder % int(kinds().size()))];
  l.folder = folders_[folder];
  const bool isDue = due(index);
  std::vector<int> courts;
  for (int code : kind.courts)
    if (!isDue || courtOf(code).robot)
      courts.push_back(code);
  const DemoCourt& court = courtOf(r.pick(courts));
  l.court = court.code;

  // The sequence: a permutation of the lawsuit numbers over 1 .. 9 999 999
  // (7 919 and 9 999 999 have no common factor), so no two lawsuits share a
  // number.
  const int sequence = int((quint64(index) * 7919ULL + 1234567ULL) % quint64(kMaxCount)) + 1;
  core::CnjNumber n{QStringLiteral("%1").arg(sequence, 7, 10, QLatin1Char('0')),
                    {},
                    QString::number(2010 + r.below(15)),
                    QLatin1String(court.segment),
                    QLatin1String(court.tr),
                    QStringLiteral("%1").arg(r.below(400) + 1, 4, 10, QLatin1Char('0')),
                    {}};
  n.checkDigits = core::cnjCheckDigits(n.sequence, n.year, n.segment, n.court, n.origin);
  l.cnj = n.formatted();
  l.key = QLatin1String(court.queryType) + u'.' + l.cnj;

  l.name = QString::fromUtf8(r.pick(kind.names));
  l.phase = QString::fromUtf8(r.pick(kPhases));
  const int reais = 1000 + r.below(250000);  // one draw per statement: the same order on every compiler
  l.value = double(reais) + double(r.below(100)) / 100.0;
  l.titleA = QString::fromUtf8(kind.titleA);
  l.partyA = QString::fromUtf8(r.pick(kPeople));
  l.lawyerA = QString::fromUtf8(r.pick(kLawyers));
  l.titleB = QString::fromUtf8(kind.titleB);
  l.partyB = QString::fromUtf8(kind.companyB ? r.pick(kCompanies) : r.pick(kPeople));
  l.lawyerB = QString::fromUtf8(r.pick(kLawyers));
  l.judge = QString::fromUtf8(r.pick(kJudges));

  // Queried today, or (due) some days ago; the history ends on or before
  // the last query.
  l.lastQuery = isDue ? today_.addDays(-(1 + r.below(30))) : today_;
  const HistoryTexts& texts = historyTexts();
  const int size = historySize(index);
  l.history.resize(size_t(size));
  QDate day = l.lastQuery.addDays(-r.below(20));
  // Newest first: entry k of the vector is movement size - 1 - k.
  for (int k = 0; k < size; ++k) {
    const int movement = size - 1 - k;
    HistoryEntry& e = l.history[size_t(k)];
    e.date = day;
    if (r.below(3) != 0)
      e.time = r.pick(texts.times);
    e.text = movement < int(texts.first.size()) ? texts.first[size_t(movement)] : r.pick(texts.routine);
    day = day.addDays(-r.below(7));
  }

  if (index % 6 == 1) {
    l.hearing = today_.addDays(1 + r.below(30));
    const int hour = 9 + r.below(8);
    const int minute = r.below(2) * 30;
    l.hearingTime =
        QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
  }
  if (index % 5 == 2)
    l.annotation = QString::fromUtf8(r.pick(kNotes));
  if (index % 40 == 9)
    l.queryError = QStringLiteral("Processo não encontrado no site do tribunal");
  l.suspended = index % 50 == 17;
  l.seen = r.below(4) != 0;
  return l;
}

}  // namespace demo
