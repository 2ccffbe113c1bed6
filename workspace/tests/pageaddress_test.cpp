// Recognising the page's link addresses: the first rule that matches wins,
// with its argument, tail and command word.
#include "workspace/commands/pageaddress.h"

#include <gtest/gtest.h>

namespace workspace {
namespace {

// Each row gives the address, the expected rule, the argument and the command word, and the text
// must always come back unchanged. The argument is what follows the first colon, trimmed:
// "filtroAgendaPara: Ana " gives "Ana". Web addresses keep "//". The word stops at the first ':'
// or '=', so "cadastraChave=7:TJ.2" gives the word "cadastraChave" and the argument "TJ.2".
// "trocaChave=TJ.3" has no colon, so its argument is empty. Matching is by prefix: "btnNaoExiste"
// is still a Component and "editNomeX" is still EditTitle.
TEST(PageAddress, FirstMatchingRuleWinsWithItsArgumentAndTail)
{
  // Some words change rule with the argument. "AnyDesk:" with nothing after the colon is
  // RemoteSupport, while "AnyDesk:x" falls to LinkCommand. "PlxAgenda" is Agenda with or without a
  // colon.
  const struct Case {
    const char* address;
    PageAddress::Rule rule;
    const char* argument;
    const char* word;
  } cases[] = {
      {"btnAgenda", PageAddress::Component, "", "btnAgenda"},
      {"btnNaoExiste", PageAddress::Component, "", "btnNaoExiste"},
      {"itmPropriedades", PageAddress::MenuItem, "", "itmPropriedades"},
      {"#anotacao", PageAddress::Anchor, "", "#anotacao"},
      {"#p1", PageAddress::Anchor, "", "#p1"},
      {"load:temas/ajuda.htm", PageAddress::Load, "temas/ajuda.htm", "load"},
      {"http://www.exemplo.com.br/x.upd", PageAddress::Web, "//www.exemplo.com.br/x.upd", "http"},
      {"https://exemplo.com", PageAddress::Web, "//exemplo.com", "https"},
      {"otimizar:", PageAddress::SuspendOld, "", "otimizar"},
      {"fase:", PageAddress::Phase, "", "fase"},
      {"filtroAgendaPara: Ana ", PageAddress::AgendaFilter, "Ana", "filtroAgendaPara"},
      {"cliente:", PageAddress::Client, "", "cliente"},
      {"todasTramitas", PageAddress::WholeHistory, "", "todasTramitas"},
      {"docsassociados:", PageAddress::Documents, "", "docsassociados"},
      {"intimacaoDoc:c:\\docs\\a.pdf", PageAddress::SummonsDocuments, "c:\\docs\\a.pdf", "intimacaoDoc"},
      {"excluirRecorte:12", PageAddress::DeleteClipping, "12", "excluirRecorte"},
      {"excluirIntimacao:3", PageAddress::DeleteClipping, "3", "excluirIntimacao"},
      {"back:chave:7;26;TJ.1", PageAddress::Back, "chave:7;26;TJ.1", "back"},
      {"encerraPendentes:", PageAddress::ConcludePending, "", "encerraPendentes"},
      {"edit:55", PageAddress::EditClipping, "55", "edit"},
      {"restauraRecorte:55", PageAddress::RestoreClipping, "55", "restauraRecorte"},
      {"popupProc:A;B;1;2", PageAddress::PreviewLawsuit, "A;B;1;2", "popupProc"},
      {"vincular:A;B;1;2", PageAddress::LinkClipping, "A;B;1;2", "vincular"},
      {"popupIntimacao:9", PageAddress::PreviewSummons, "9", "popupIntimacao"},
      {"popupRecorte:9", PageAddress::PreviewClipping, "9", "popupRecorte"},
      {"sugereChave:TJ.1", PageAddress::SuggestKey, "TJ.1", "sugereChave"},
      {"cadastraProc:1", PageAddress::RegisterFromClipping, "1", "cadastraProc"},
      {"cadastraChaveIntimacao:TJPE.PJ.1", PageAddress::RegisterFromSummons, "TJPE.PJ.1", "cadastraChaveIntimacao"},
      {"cadastraChave=7:TJ.2", PageAddress::RegisterRelated, "TJ.2", "cadastraChave"},
      {"localiza:12", PageAddress::Search, "12", "localiza"},
      {"localizaChave=7:TJ.2", PageAddress::OpenRelated, "TJ.2", "localizaChave"},
      {"trocaChave=TJ.3", PageAddress::TakeSuggestedKey, "", "trocaChave"},
      {"spamRecorte:1;2;x", PageAddress::HideClipping, "1;2;x", "spamRecorte"},
      {"editNome", PageAddress::EditTitle, "", "editNome"},
      {"uploadPlxWeb:", PageAddress::UploadWeb, "", "uploadPlxWeb"},
      {"downloadPlxWeb:", PageAddress::DownloadWeb, "", "downloadPlxWeb"},
      {"AnyDesk:", PageAddress::RemoteSupport, "", "AnyDesk"},
      {"AnyDesk:x", PageAddress::LinkCommand, "x", "AnyDesk"},
      {"info:linha 1\\nlinha 2", PageAddress::Info, "linha 1\\nlinha 2", "info"},
      {"mailTo:ana@exemplo.com", PageAddress::Mail, "ana@exemplo.com", "mailTo"},
      {"PlxAgenda:12", PageAddress::Agenda, "12", "PlxAgenda"},
      {"PlxAgenda", PageAddress::Agenda, "", "PlxAgenda"},
      {"0TJ.3760389-65.2014.8.26.0001", PageAddress::LinkCommand, "", "0TJ.3760389-65.2014.8.26.0001"},
      {"7TJ.1", PageAddress::LinkCommand, "", "7TJ.1"},
      {"XTJ.1", PageAddress::LinkCommand, "", "XTJ.1"},
      // Case matters, and the earlier rule wins over a later one.
      {"Btnagenda", PageAddress::LinkCommand, "", "Btnagenda"},
      {"LOAD:x", PageAddress::LinkCommand, "x", "LOAD"},
      {"editNomeX", PageAddress::EditTitle, "", "editNomeX"},
      {"localizaChave:12", PageAddress::OpenRelated, "12", "localizaChave"},
  };
  // SCOPED_TRACE tags every failure with its address, because one loop checks all the rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // The expected strings are read as UTF-8, the same way the address is, so the argument and
    // word comparisons match byte for byte.
    const PageAddress a = PageAddress::read(QString::fromUtf8(c.address));
    EXPECT_EQ(a.rule, c.rule);
    EXPECT_EQ(a.argument, QString::fromUtf8(c.argument));
    EXPECT_EQ(a.word(), QString::fromUtf8(c.word));
    EXPECT_EQ(a.text, QString::fromUtf8(c.address));
  }
}

// The numeric link commands take the whole number after the digit: keys
// reach 99 characters.
TEST(PageAddress, TheTailIsEverythingAfterTheDigit)
{
  // "TJ." plus 96 nines gives the 99-character key.
  const QString key = QStringLiteral("TJ.") + QString(96, u'9');
  ASSERT_EQ(key.size(), 99);
  // The address is one digit followed by the key, 100 characters in all. The whole 99-character
  // key must come back as the tail, with nothing cut off.
  const PageAddress a = PageAddress::read(u'2' + key);
  EXPECT_EQ(a.rule, PageAddress::LinkCommand);
  EXPECT_EQ(a.tail, key);
  // A lone digit has nothing after it, so the tail is empty.
  EXPECT_EQ(PageAddress::read(QStringLiteral("5")).tail, QString());
}

}  // namespace
}  // namespace workspace
