#include "tools/demo/demolawsuits.h"

#include "core/cnj.h"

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
      {7, "TJ", "8", "26"},   // TJSP
      {12, "NJ", "5", "02"},  // TRTSP
      {101, "01", "4", "05"}, // TRF5
      {26, "TJ", "8", "17"},  // TJPE
      {35, "NJ", "5", "06"},  // TRTPE
      {20, "PJ", "4", "03"},  // TRF3
      {6, "TJ", "8", "19"},   // TJRJ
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

}  // namespace demo
