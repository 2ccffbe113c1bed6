// The field names of the ten tables (tabledefinitions.h), one namespace per
// table, so that each name is written once:
//
//   p.setText(processo::Nome, name);
//   const QDate day = a.date(agenda::Data);
//
// They are plain C strings, what DataSet and the engine's tables take. The
// three fields that name a lawsuit (CODPASTA, CODTRIB, CHAVEPROC) are the
// same in every table that points to one; each table's namespace lists the
// ones it has.
#pragma once

namespace storage {

// The fields that name a lawsuit (LawsuitId).
namespace lawsuitkey {
inline constexpr const char* CodPasta = "CODPASTA";
inline constexpr const char* CodTrib = "CODTRIB";
inline constexpr const char* ChaveProc = "CHAVEPROC";
}  // namespace lawsuitkey

namespace pasta {
using lawsuitkey::CodPasta;
inline constexpr const char* Nome = "NOME";
inline constexpr const char* Obs = "OBS";
}  // namespace pasta

namespace processo {
using lawsuitkey::CodPasta;
using lawsuitkey::CodTrib;
using lawsuitkey::ChaveProc;
inline constexpr const char* Nome = "NOME";
inline constexpr const char* Valor = "VALOR";
inline constexpr const char* Fase = "FASE";
inline constexpr const char* TitParteA = "TITPARTEA";
inline constexpr const char* ParteA = "PARTEA";
inline constexpr const char* TitAdvPteA = "TITADVPTEA";
inline constexpr const char* AdvParteA = "ADVPARTEA";
inline constexpr const char* TitParteB = "TITPARTEB";
inline constexpr const char* ParteB = "PARTEB";
inline constexpr const char* TitAdvPteB = "TITADVPTEB";
inline constexpr const char* AdvParteB = "ADVPARTEB";
inline constexpr const char* TitParteC = "TITPARTEC";
inline constexpr const char* ParteC = "PARTEC";
inline constexpr const char* TitAdvPteC = "TITADVPTEC";
inline constexpr const char* AdvParteC = "ADVPARTEC";
inline constexpr const char* Relator = "RELATOR";
inline constexpr const char* Revisor = "REVISOR";
inline constexpr const char* ProcRelac = "PROCRELAC";
inline constexpr const char* DtProxAud = "DTPROXAUD";
inline constexpr const char* HrProxAud = "HRPROXAUD";
inline constexpr const char* DtProxCons = "DTPROXCONS";
inline constexpr const char* DtUltTram = "DTULTTRAM";
inline constexpr const char* Suspenso = "SUSPENSO";
inline constexpr const char* Visto = "VISTO";
inline constexpr const char* Tramita = "TRAMITA";
inline constexpr const char* Outros = "OUTROS";
inline constexpr const char* DtUltCons = "DTULTCONS";
inline constexpr const char* HrUltCons = "HRULTCONS";
inline constexpr const char* Anotacao = "ANOTACAO";
inline constexpr const char* InicioCob = "INICIOCOB";
inline constexpr const char* EstadoPush = "ESTADOPUSH";
inline constexpr const char* Erro = "ERRO";
inline constexpr const char* DtErro = "DTERRO";
inline constexpr const char* MsgErro = "MSGERRO";
}  // namespace processo

namespace agenda {
inline constexpr const char* DtCriacao = "DTCRIACAO";
inline constexpr const char* Data = "DATA";
inline constexpr const char* Hora = "HORA";
using lawsuitkey::CodPasta;
using lawsuitkey::CodTrib;
using lawsuitkey::ChaveProc;
inline constexpr const char* Automatico = "AUTOMATICO";
inline constexpr const char* Compromiss = "COMPROMISS";
inline constexpr const char* Comentario = "COMENTARIO";
inline constexpr const char* IdCal = "IDCAL";
inline constexpr const char* Sync = "SYNC";
inline constexpr const char* De = "DE";
inline constexpr const char* Para = "PARA";
inline constexpr const char* DtConcluso = "DTCONCLUSO";
inline constexpr const char* HrConcluso = "HRCONCLUSO";
}  // namespace agenda

namespace procscliente {
inline constexpr const char* CodCliente = "CODCLIENTE";
using lawsuitkey::CodPasta;
using lawsuitkey::CodTrib;
using lawsuitkey::ChaveProc;
}  // namespace procscliente

namespace clientes {
inline constexpr const char* CodCliente = "CODCLIENTE";
inline constexpr const char* Nome = "NOME";
inline constexpr const char* Contato = "CONTATO";
inline constexpr const char* Endereco = "ENDERECO";
inline constexpr const char* Bairro = "BAIRRO";
inline constexpr const char* Municipio = "MUNICIPIO";
inline constexpr const char* Uf = "UF";
inline constexpr const char* Cep = "CEP";
inline constexpr const char* Ddd = "DDD";
inline constexpr const char* Telefone = "TELEFONE";
inline constexpr const char* Fax = "FAX";
inline constexpr const char* Cic = "CIC";
inline constexpr const char* Email = "EMAIL";
inline constexpr const char* Comentario = "COMENTARIO";
inline constexpr const char* Ctps = "CTPS";
inline constexpr const char* Serie = "SERIE";
inline constexpr const char* Inss = "INSS";
inline constexpr const char* InscEst = "INSCEST";
inline constexpr const char* TitEleitor = "TITELEITOR";
inline constexpr const char* CertReserv = "CERTRESERV";
inline constexpr const char* Pis = "PIS";
inline constexpr const char* DtNasc = "DTNASC";
inline constexpr const char* Ativo = "ATIVO";
}  // namespace clientes

namespace ccorrente {
inline constexpr const char* CodCliente = "CODCLIENTE";
inline constexpr const char* Data = "DATA";
inline constexpr const char* Credito = "CREDITO";
inline constexpr const char* Debito = "DEBITO";
inline constexpr const char* Historico = "HISTORICO";
using lawsuitkey::CodPasta;
using lawsuitkey::CodTrib;
using lawsuitkey::ChaveProc;
}  // namespace ccorrente

namespace pushaux {
using lawsuitkey::CodTrib;
using lawsuitkey::ChaveProc;
}  // namespace pushaux

namespace links {
using lawsuitkey::CodPasta;
using lawsuitkey::CodTrib;
using lawsuitkey::ChaveProc;
inline constexpr const char* PaiFilho = "PAIFILHO";
// The linked lawsuit.
inline constexpr const char* CodPastaL = "CODPASTAL";
inline constexpr const char* CodTribL = "CODTRIBL";
inline constexpr const char* ChaveProcL = "CHAVEPROCL";
}  // namespace links

namespace recorte {
inline constexpr const char* CodRecorte = "CODRECORTE";
inline constexpr const char* Jornal = "JORNAL";
using lawsuitkey::CodPasta;
using lawsuitkey::CodTrib;
using lawsuitkey::ChaveProc;
inline constexpr const char* Publicacao = "PUBLICACAO";
inline constexpr const char* DtPub = "DTPUB";
inline constexpr const char* DtDiv = "DTDIV";
inline constexpr const char* DtLixeira = "DTLIXEIRA";
}  // namespace recorte

namespace intimacao {
inline constexpr const char* IdHash = "IDHASH";
using lawsuitkey::ChaveProc;  // here court + "." + number
inline constexpr const char* Intimacao = "INTIMACAO";
inline constexpr const char* Origem = "ORIGEM";
inline constexpr const char* DtLixeira = "DTLIXEIRA";
}  // namespace intimacao

}  // namespace storage
