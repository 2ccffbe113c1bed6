// How the robot gets a court's answer for one request. The robot speaks the
// link; a driver knows a court. Drivers answer with the "resposta" object of
// one lawsuit (without "pedido", which the robot adds).
#pragma once

#include <QJsonObject>
#include <QString>

namespace robotplx {

class CourtDriver {
public:
  virtual ~CourtDriver() = default;
  // `pedido` is the request object as the program sent it.
  virtual QJsonObject answer(const QJsonObject& pedido) = 0;
};

// Answers from a folder of recorded court answers:
//   <folder>/<idOrgao>/<tipoProcesso>.<numeroProcesso>.json
// holds the "resposta" object of that lawsuit:
//   {"tipoResposta": "COMPLETA" | "PARCIAL" | "ERRO",
//    "data": "yyyy-mm-ddThh:mm:ss"                  moment of the query (optional),
//    "meta": {...}                                  kept by the program and sent back
//                                                   with its next request (optional;
//                                                   "RESULTADO_PARCIAL": a note on a
//                                                   partial history),
//    "processo": {
//      "partes": [{"nomes": [...], "titulo", "advogados": [{"nome", "titulo", "oab"}]}],
//      "andamentos": [{"data": "yyyy-mm-dd[Thh:mm]", "texto",
//                      "metas": [{"tipoMeta": "LINK", "inicio", "fim", "valor"}]}],
//      "audiencia": {"data": "yyyy-mm-ddThh:mm:ss", "local", "descricao"},
//      "processosRelacionados": [{"siglaOrgao", "tipoProcesso", "numeroProcesso", "texto"}],
//      "outros": [{"chave", "valor"}]},
//    "mensagemErro", "tipoErro"                     with "ERRO" only,
//    "novaChaveConsulta": {"tipoProcesso", "numeroProcesso"},   (optional)
//    "pedidoRespondido": {...}}   the request the answer claims to answer, sent
//                                 as its "pedido" instead of the one asked
//                                 (tests of a hostile robot; optional)
// The next hearing ("audiencia") is inside "processo"; outside it the
// program does not see it. No file gives the court's
// "not found" error; a file that is not a JSON object gives an internal
// error naming it.
class FolderCourtDriver : public CourtDriver {
public:
  explicit FolderCourtDriver(QString folder);
  QJsonObject answer(const QJsonObject& pedido) override;

  const QString& folder() const { return folder_; }

private:
  QString folder_;
};

// Answers any lawsuit at once with an answer made up from its court and
// key ("--generate N"; large demos and benchmarks): "COMPLETA", dated now,
// two parties with a lawyer each, N history entries newest first (the
// newest dated today, the others one to seven days apart, most with a
// time) and, for about one lawsuit in six, a hearing in the coming weeks.
// The same request gives the same answer on the same day. A request
// without a court or a number gets the court's "not found" error.
class GeneratedCourtDriver : public CourtDriver {
public:
  explicit GeneratedCourtDriver(int entries);
  QJsonObject answer(const QJsonObject& pedido) override;

  int entries() const { return entries_; }

private:
  int entries_;
};

}  // namespace robotplx
