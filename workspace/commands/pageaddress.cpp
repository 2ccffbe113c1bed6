/*
 * Sorts a link address into a PageAddress rule by testing fixed prefixes in order, and stores its
 * argument and tail alongside. read() checks "btn", "itm" and "#" first, then walks kPrefixes,
 * then the one exact remote-support address, then kAfterRemoteSupport, and falls back to
 * LinkCommand. word() gives the address's leading name for messages and the log.
 */
#include "workspace/commands/pageaddress.h"

#include <iterator>

namespace workspace {

namespace {

// One prefix and the rule it selects; order inside each array matters because the first match
// wins, e.g. "cadastraChaveIntimacao:" must come before "cadastraChave", which also matches it.
struct Prefix {
  const char* text;
  PageAddress::Rule rule;
};

// In recognition order (after "btn", "itm" and "#", which come first).
constexpr Prefix kPrefixes[] = {
    {"load:", PageAddress::Load},
    {"http://", PageAddress::Web},
    {"https://", PageAddress::Web},
    {"otimizar:", PageAddress::SuspendOld},
    {"fase:", PageAddress::Phase},
    {"filtroAgendaPara:", PageAddress::AgendaFilter},
    {"cliente:", PageAddress::Client},
    {"todasTramitas", PageAddress::WholeHistory},
    {"docsassociados:", PageAddress::Documents},
    {"intimacaoDoc:", PageAddress::SummonsDocuments},
    {"excluirRecorte:", PageAddress::DeleteClipping},
    {"excluirIntimacao:", PageAddress::DeleteClipping},
    {"back:", PageAddress::Back},
    {"encerraPendentes:", PageAddress::ConcludePending},
    {"edit:", PageAddress::EditClipping},
    {"restauraRecorte:", PageAddress::RestoreClipping},
    {"popupProc:", PageAddress::PreviewLawsuit},
    {"vincular:", PageAddress::LinkClipping},
    {"popupIntimacao:", PageAddress::PreviewSummons},
    {"popupRecorte:", PageAddress::PreviewClipping},
    {"sugereChave:", PageAddress::SuggestKey},
    {"cadastraProc:", PageAddress::RegisterFromClipping},
    {"cadastraChaveIntimacao:", PageAddress::RegisterFromSummons},
    {"cadastraChave", PageAddress::RegisterRelated},
    {"localiza:", PageAddress::Search},
    {"localizaChave", PageAddress::OpenRelated},
    {"trocaChave", PageAddress::TakeSuggestedKey},
    {"spamRecorte:", PageAddress::HideClipping},
    {"editNome", PageAddress::EditTitle},
    {"uploadPlxWeb:", PageAddress::UploadWeb},
    {"downloadPlxWeb:", PageAddress::DownloadWeb},
};

// Tried only after the remote-support address; "PlxAgenda" has no colon, so any address starting
// with it matches.
constexpr Prefix kAfterRemoteSupport[] = {
    {"info:", PageAddress::Info},
    {"mailTo:", PageAddress::Mail},
    {"PlxAgenda", PageAddress::Agenda},
};

bool startsWith(const QString& s, const char* prefix) { return s.startsWith(QLatin1String(prefix)); }

}  // namespace

PageAddress PageAddress::read(const QString& address)
{
  PageAddress a;
  a.text = address;
  // The argument is taken for every rule; "todasTramitas" and other addresses without a colon get
  // an empty one.
  const qsizetype colon = address.indexOf(u':');
  if (colon >= 0)
    a.argument = address.mid(colon + 1).trimmed();
  // An empty address gives an empty tail.
  a.tail = address.mid(1);

  if (startsWith(address, "btn"))
    a.rule = Component;
  else if (startsWith(address, "itm"))
    a.rule = MenuItem;
  else if (startsWith(address, "#"))
    a.rule = Anchor;
  else {
    for (const Prefix& p : kPrefixes)
      if (startsWith(address, p.text)) {
        a.rule = p.rule;
        return a;
      }
    // Whole-text comparison: the remote-support address followed by anything more goes on to the
    // later prefixes and then LinkCommand.
    if (address == QLatin1String("AnyDesk:")) {
      a.rule = RemoteSupport;
      return a;
    }
    for (const Prefix& p : kAfterRemoteSupport)
      if (startsWith(address, p.text)) {
        a.rule = p.rule;
        return a;
      }
    // LinkCommand is not checked here; PageCommands::linkCommand rejects addresses whose first
    // character is not 0 to 5.
    a.rule = LinkCommand;
  }
  return a;
}

QString PageAddress::word() const
{
  qsizetype end = text.size();
  // The earlier of ':' and '=' ends the word: "localizaChave=5:123" gives "localizaChave"; with
  // neither, the whole text is returned.
  for (const QChar stop : {QChar(u':'), QChar(u'=')}) {
    const qsizetype at = text.indexOf(stop);
    if (at >= 0 && at < end)
      end = at;
  }
  return text.left(end);
}

}  // namespace workspace
