// The header of a robot run and the robot's answer to it.
//
// Header (one line, built with the JSON writer):
//   {"cabecalhoConsultas": {"principal": [items], "tribunais": [items]}}
// every item {"c": name, "v": value}:
//   principal  "USUARIO"  account user + "/" + account password
//              "maquina"  machine name
//              "VERSAO"   full version string
//              "intimacao" true            (summons runs only)
//              "autoCaptcha", "autoRecaptcha"  "true" when the captcha mode is
//                          above 0, "false" when 0, absent when negative
//   tribunais  "T" + court = number of requests (text), courts in order of
//              first appearance
//
// Answer: {"cabecalhoRespostas": {"principal": [items], "classeErro",
// "tipoErro", "mensagemErro"}}. With "principal", an item named "mensagem",
// "mensagemErro" or "erro" refuses the header with its value; without it the
// header is refused with "Erro " + tipoErro + " " + classeErro + " : " +
// mensagemErro (a "response mapping error:" message cut to its "message"
// text). A line that cannot be read refuses it too.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace update {

struct RobotHeaderData {
  QString accountUser;
  QString accountPassword;
  QString machine;
  QString version;
  int captchaMode = -1;  // "AutoCaptcha"
  bool summons = false;
  QList<QPair<int, int>> courtCounts;  // (court, requests)
};

// The header line. With `forTrace` the password is masked, so the line can
// be shown in the link trace.
QString robotHeaderLine(const RobotHeaderData& data, bool forTrace = false);

struct RobotHeaderVerdict {
  bool accepted = false;
  QString error;  // the refusal text
};

RobotHeaderVerdict readRobotHeaderAnswer(const QString& line);

}  // namespace update
