// PageAddress: what a link address of the lawsuit page (or of a page other
// modules load into the viewer, or of the "Vínculos" menus) asks for — the
// rule that recognises it, its argument and its tail.
//
// Rules are tried in this order; the first that matches wins. "Starts with"
// compares case-sensitively from the first character.
//
//    1 "btn..."            main-window component       20 "popupIntimacao:"
//    2 "itm..."            menu item                   21 "popupRecorte:"
//    3 "#..."              anchor                      22 "sugereChave:"
//    4 "load:"             file into the viewer        23 "cadastraProc:"
//    5 "http://", "https://"                           24 "cadastraChaveIntimacao:"
//    6 "otimizar:"         suspend old lawsuits        25 "cadastraChave..."
//    7 "fase:"             phase dialog                26 "localiza:"
//    8 "filtroAgendaPara:"                             27 "localizaChave..."
//    9 "cliente:"                                      28 "trocaChave..."
//   10 "todasTramitas"     whole history               29 "spamRecorte:"
//   11 "docsassociados:"                               30 "editNome..."
//   12 "intimacaoDoc:"                                 31 "uploadPlxWeb:"
//   13 "excluirRecorte:", "excluirIntimacao:"          32 "downloadPlxWeb:"
//   14 "back:"                                         33 exactly "AnyDesk:"
//   15 "encerraPendentes:"                             34 "info:"
//   16 "edit:"                                         35 "mailTo:"
//   17 "restauraRecorte:"                              36 "PlxAgenda..."
//   18 "popupProc:"                                    37 anything else: a
//   19 "vincular:"                                        numeric link command
//
// The argument is the trimmed text after the first ":" (empty when there is
// none, or nothing follows it). The tail, for the numeric link commands, is
// everything after the first character (lawsuit numbers reach 99
// characters).
#pragma once

#include <QString>

namespace workspace {

struct PageAddress {
  enum Rule {
    Component = 1,
    MenuItem = 2,
    Anchor = 3,
    Load = 4,
    Web = 5,
    SuspendOld = 6,
    Phase = 7,
    AgendaFilter = 8,
    Client = 9,
    WholeHistory = 10,
    Documents = 11,
    SummonsDocuments = 12,
    DeleteClipping = 13,
    Back = 14,
    ConcludePending = 15,
    EditClipping = 16,
    RestoreClipping = 17,
    PreviewLawsuit = 18,
    LinkClipping = 19,
    PreviewSummons = 20,
    PreviewClipping = 21,
    SuggestKey = 22,
    RegisterFromClipping = 23,
    RegisterFromSummons = 24,
    RegisterRelated = 25,
    Search = 26,
    OpenRelated = 27,
    TakeSuggestedKey = 28,
    HideClipping = 29,
    EditTitle = 30,
    UploadWeb = 31,
    DownloadWeb = 32,
    RemoteSupport = 33,
    Info = 34,
    Mail = 35,
    Agenda = 36,
    LinkCommand = 37,
  };

  QString text;      // the address as written
  Rule rule = LinkCommand;
  QString argument;  // trimmed text after the first ":"
  QString tail;      // everything after the first character

  static PageAddress read(const QString& address);
  // The command's name for messages and the log: the address up to its
  // first ":" or "=" ("localiza" for "localiza:12", "btnAgenda").
  QString word() const;
};

}  // namespace workspace
