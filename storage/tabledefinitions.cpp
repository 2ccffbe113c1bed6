#include "storage/tabledefinitions.h"

#include "storage/fieldnames.h"

#include <algorithm>
#include <stdexcept>

namespace storage {

namespace {

using xbase::FieldDef;
using xbase::TableDef;
using xbase::TagDef;

constexpr const char* kLawsuitKey = "Str(CodPasta,4,0)+Str(CodTrib,4,0)+Upper(ChaveProc)";

TagDef tag(const char* name, std::string expression, bool unique = false, bool descending = false)
{
  return TagDef{name, std::move(expression), TableDefinitions::kNotDeleted, unique, descending};
}

FieldDef c(const char* name, int width) { return FieldDef{name, 'C', width, 0}; }
FieldDef n(const char* name, int width, int decimals = 0) { return FieldDef{name, 'N', width, decimals}; }
FieldDef d(const char* name) { return FieldDef{name, 'D', 8, 0}; }
FieldDef l(const char* name) { return FieldDef{name, 'L', 1, 0}; }
FieldDef m(const char* name) { return FieldDef{name, 'M', 10, 0}; }

std::vector<FieldDef> without(std::vector<FieldDef> fields, std::initializer_list<const char*> names)
{
  fields.erase(std::remove_if(fields.begin(), fields.end(),
                              [&](const FieldDef& f) {
                                return std::any_of(names.begin(), names.end(),
                                                   [&](const char* n) { return f.name == n; });
                              }),
               fields.end());
  return fields;
}

void setWidth(std::vector<FieldDef>& fields, const char* name, int width)
{
  for (FieldDef& f : fields)
    if (f.name == name)
      f.length = width;
}

TableSpec pastaTable()
{
  using namespace pasta;
  TableDef full{{n(CodPasta, 4), c(Nome, 40), c(Obs, 200)},
                {tag("PRIMARYKEY", CodPasta, true), tag("IXNOME", "Upper(Nome)", true)}};
  return {TableId::Pasta, "PASTA", "Pastas do sistema", "pasta", "cbdPasta", "Pastas", "IxNome",
          false, full, full, full};
}

TableSpec processoTable()
{
  using namespace processo;
  std::vector<FieldDef> fields{
      n(CodPasta, 4),    n(CodTrib, 4),    c(ChaveProc, 100), c(Nome, 250),
      n(Valor, 14, 2),   c(Fase, 25),      c(TitParteA, 25),  c(ParteA, 250),
      c(TitAdvPteA, 20), c(AdvParteA, 70), c(TitParteB, 25),  c(ParteB, 250),
      c(TitAdvPteB, 20), c(AdvParteB, 70), c(TitParteC, 25),  c(ParteC, 150),
      c(TitAdvPteC, 20), c(AdvParteC, 70), c(Relator, 70),    c(Revisor, 70),
      c(ProcRelac, 100), d(DtProxAud),     c(HrProxAud, 5),   d(DtProxCons),
      d(DtUltTram),      l(Suspenso),      l(Visto),          m(Tramita),
      m(Outros),         d(DtUltCons),     c(HrUltCons, 5),   m(Anotacao),
      d(InicioCob),      c(EstadoPush, 1), c(Erro, 40),       c(DtErro, 29),
      c(MsgErro, 150)};
  TableDef full{fields,
                {tag("PRIMARYKEY", kLawsuitKey, true), tag("CHAVEPROC", "Upper(ChaveProc)"),
                 tag("ixParteA", "subStr(Upper(PARTEA),1,50)"),
                 tag("ixParteB", "subStr(Upper(PARTEB),1,50)")}};
  std::vector<TagDef> shortTags{tag("PRIMARYKEY", kLawsuitKey, true),
                                tag("ixParteA", "Upper(Substr(ParteA,1,50))"),
                                tag("ixParteB", "Upper(Substr(ParteB,1,50))")};
  std::vector<FieldDef> shortFields = without(fields, {Valor, Fase, Erro, DtErro, MsgErro});
  setWidth(shortFields, Nome, 15);
  TableDef fallback{shortFields, shortTags};
  TableDef rebuild{fields, shortTags};
  return {TableId::Processo, "PROCESSO", "Processo Master File", "processo", "cbdProcesso",
          "Processos", "PrimaryKey", false, full, fallback, rebuild};
}

TableSpec agendaTable()
{
  using namespace agenda;
  std::vector<FieldDef> fields{c(DtCriacao, 29), d(Data),            c(Hora, 5),
                               n(CodPasta, 4),   n(CodTrib, 4),      c(ChaveProc, 100),
                               c(Automatico, 1), c(Compromiss, 240), c(Comentario, 240),
                               c(IdCal, 240),    c(Sync, 1),         c(De, 80),
                               c(Para, 80),      d(DtConcluso),      c(HrConcluso, 5)};
  const std::string byLawsuit = std::string(kLawsuitKey) + "+Automatico";
  const std::string byDate = "DTOS(Data)+Hora+" + byLawsuit;
  TableDef full{fields,
                {tag("IXPROCESSO", byLawsuit), tag("IXDATA", byDate),
                 tag("PRIMARYKEY", DtCriacao, true)}};
  std::vector<TagDef> shortTags{tag("IXPROCESSO", byLawsuit), tag("PRIMARYKEY", byDate, true)};
  TableDef fallback{without(fields, {DtCriacao, De, Para, DtConcluso, HrConcluso}), shortTags};
  TableDef rebuild{fields, shortTags};
  return {TableId::Agenda, "AGENDA", "Agenda Master File", "agenda", "cbdAgenda", "Compromissos",
          "IxProcesso", false, full, fallback, rebuild};
}

TableSpec procsClienteTable()
{
  using namespace procscliente;
  TableDef full{{n(CodCliente, 6), n(CodPasta, 4), n(CodTrib, 4), c(ChaveProc, 100)},
                {tag("IXPORTRIB", "Str(CodTrib,4,0)+Str(CodPasta,4,0)"), tag("IXPROCESSO", kLawsuitKey),
                 tag("PRIMARYKEY", std::string("Str(CodCliente,6,0)+") + kLawsuitKey, true)}};
  return {TableId::ProcsCliente, "PROCSCLIENTE", "ProcsCliente Master File", "procscliente",
          "cbdProcsCliente", "Processos dos Clientes", "PrimaryKey", false, full, full, full};
}

TableSpec clientesTable()
{
  using namespace clientes;
  std::vector<FieldDef> fields{
      n(CodCliente, 6), c(Nome, 50),        c(Contato, 15),    c(Endereco, 50),
      c(Bairro, 20),    c(Municipio, 25),   c(Uf, 2),          n(Cep, 8),
      n(Ddd, 4),        n(Telefone, 9),     n(Fax, 9),         c(Cic, 18),
      c(Email, 50),     c(Comentario, 250), c(Ctps, 8),        c(Serie, 5),
      n(Inss, 11),      c(InscEst, 18),     n(TitEleitor, 11), c(CertReserv, 12),
      n(Pis, 11),       d(DtNasc),          c(Ativo, 1)};
  TableDef full{fields, {tag("IXNOME", "Upper(Nome)", true), tag("PRIMARYKEY", "CodCliente", true)}};
  std::vector<FieldDef> shortFields = without(fields, {Ativo});
  setWidth(shortFields, Telefone, 8);
  setWidth(shortFields, Fax, 8);
  TableDef fallback{shortFields, full.tags};
  TableDef rebuild{fields, {tag("IXNOME", "Trim(Upper(Nome))", true), tag("PRIMARYKEY", "CodCliente", true)}};
  return {TableId::Clientes, "CLIENTES", "Clientes Master File", "clientes", "cbdClientes",
          "Clientes", "ixNome", false, full, fallback, rebuild};
}

TableSpec cCorrenteTable()
{
  using namespace ccorrente;
  TableDef full{{n(CodCliente, 6), d(Data), n(Credito, 14, 2), n(Debito, 14, 2),
                 c(Historico, 70), n(CodPasta, 4), n(CodTrib, 4), c(ChaveProc, 100)},
                {tag("IXPROCESSO", std::string(kLawsuitKey) + "+DTOS(Data)"),
                 tag("PRIMARYKEY", "Str(CodCliente,6,0)+DTOS(Data)")}};
  return {TableId::CCorrente, "CCORRENTE", "Conta Master File", "ccorrente", "cbdCCorrente",
          "Conta Corrente", "PrimaryKey", false, full, full, full};
}

TableSpec pushAuxTable()
{
  using namespace pushaux;
  TableDef full{{n(CodTrib, 4), c(ChaveProc, 100)},
                {tag("PRIMARYKEY", "Str(CodTrib,4,0)+Upper(ChaveProc)", true)}};
  return {TableId::PushAux, "PUSHAUX", "Tabela Auxiliar para descadastramento Push", "pushaux",
          "cbdPushAux", "PushAux", "PrimaryKey", true, full, full, full};
}

TableSpec linksTable()
{
  using namespace links;
  TableDef full{{n(CodPasta, 4), n(CodTrib, 4), c(ChaveProc, 100), c(PaiFilho, 1),
                 n(CodPastaL, 4), n(CodTribL, 4), c(ChaveProcL, 100)},
                {tag("PRIMARYKEY", std::string(kLawsuitKey) + "+PaiFilho", true)}};
  return {TableId::Links, "LINKS", "Links Master File", "links", "cbdLinks", "links", "PrimaryKey",
          false, full, full, full};
}

TableSpec recorteTable()
{
  using namespace recorte;
  std::vector<FieldDef> fields{c(CodRecorte, 20), c(Jornal, 8),      n(CodPasta, 4),
                               n(CodTrib, 4),     c(ChaveProc, 100), m(Publicacao),
                               d(DtPub),          d(DtDiv),          d(DtLixeira)};
  TableDef full{fields,
                {tag("IXPROCESSO", kLawsuitKey), tag("PRIMARYKEY", "CodRecorte", true, true),
                 tag("IXDATA", DtPub, false, true)}};
  TableDef fallback{fields, {tag("IXPROCESSO", kLawsuitKey), tag("PRIMARYKEY", "CodRecorte", true)}};
  return {TableId::Recorte, "RECORTE", "Publicacoes do DiraduzIzodarediv", "recorte", "cbdRecorte",
          "Recortes", "PRIMARYKEY", true, full, fallback, full};
}

TableSpec intimacaoTable()
{
  using namespace intimacao;
  TableDef full{{c(IdHash, 100), c(ChaveProc, 100), m(Intimacao), c(Origem, 120), d(DtLixeira)},
                {tag("PRIMARYKEY", IdHash, true), tag("IXPROCESSO", "Upper(ChaveProc)")}};
  return {TableId::Intimacao, "INTIMACAO", "Intimacoes", "intimacao", "cbdIntimacao", "Intimações",
          "PRIMARYKEY", true, full, full, full};
}

}  // namespace

const std::vector<TableSpec>& TableDefinitions::all()
{
  static const std::vector<TableSpec> tables{
      pastaTable(),    processoTable(),  agendaTable(),  procsClienteTable(), clientesTable(),
      cCorrenteTable(), pushAuxTable(), linksTable(), recorteTable(),      intimacaoTable()};
  return tables;
}

const TableSpec& TableDefinitions::of(TableId id)
{
  for (const TableSpec& s : all())
    if (s.id == id)
      return s;
  throw std::logic_error("unknown table id");
}

const TableSpec* TableDefinitions::byName(const QString& name)
{
  for (const TableSpec& s : all())
    if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
      return &s;
  return nullptr;
}

const std::array<TableId, 10>& TableDefinitions::openOrder()
{
  static const std::array<TableId, 10> order{TableId::Pasta,        TableId::Processo,
                                             TableId::Links,        TableId::Agenda,
                                             TableId::Clientes,     TableId::CCorrente,
                                             TableId::ProcsCliente, TableId::PushAux,
                                             TableId::Recorte,      TableId::Intimacao};
  return order;
}

QString TableDefinitions::tablePath(const QString& dataDir, TableId id)
{
  return dataDir + QLatin1String(of(id).fileBase) + QStringLiteral(".dbf");
}

QString TableDefinitions::indexPath(const QString& dataDir, TableId id)
{
  return dataDir + QLatin1String(of(id).fileBase) + QStringLiteral(".cdx");
}

}  // namespace storage
