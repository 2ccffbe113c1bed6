/*
 * Carries out the link addresses of the lawsuit page. dispatch() reads each address into a
 * PageAddress and hands it to the handler for its rule; rules without a handler go to notYet().
 * Handlers act through host_ (the shown lawsuit, folders, keys, page refresh, external links, log)
 * and ask the user through prompt_, and most first fetch the shown lawsuit and do nothing without
 * one. dispatch() returns the handler's bool: load() always returns true, web() returns true
 * unless it falls to notYet(), and every other handler returns false.
 */
#include "workspace/commands/pagecommands.h"

#include "workspace/commands/phasechangefile.h"

#include "core/error.h"
#include "core/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace workspace {

namespace {

const char* const kAttention = QT_TRANSLATE_NOOP("PageCommands", "Atenção");
const char* const kNotYet = QT_TRANSLATE_NOOP("PageCommands", "Em desenvolvimento");
const char* const kNoBrowser =
    QT_TRANSLATE_NOOP("PageCommands", "Não foi possível abrir o programa de navegação padrão do seu computador");
const char* const kInformation = QT_TRANSLATE_NOOP("PageCommands", "Informação");
const char* const kBadLink = QT_TRANSLATE_NOOP("PageCommands", "tipo de fonte inválido nos links. SRC = %1");
const char* const kTitleCaption = QT_TRANSLATE_NOOP("PageCommands", "Nome do processo");
const char* const kTitleLabel = QT_TRANSLATE_NOOP("PageCommands", "Informe o novo titulo do processo");
const char* const kTitleTooLong =
    QT_TRANSLATE_NOOP("PageCommands", "O título do processo pode ter no máximo %1 caracteres (o informado tem %2).");
// Longest title setTitle is offered; a longer one is refused with a warning giving both lengths.
constexpr int kTitleWidth = 250;  // NOME
const char* const kExists = QT_TRANSLATE_NOOP("PageCommands", "Processo %1 já existe na pasta %2");
const char* const kRegisterCaption = QT_TRANSLATE_NOOP("PageCommands", "Cadastramento Automático");
const char* const kRegisterAsk = QT_TRANSLATE_NOOP("PageCommands", "Clique em OK para cadastrar o processo %1");
const char* const kAskSuspend = QT_TRANSLATE_NOOP(
    "PageCommands", "Essa operação vai suspender os processos sem movimentação há mais de 3 anos. Deseja continuar?");
const char* const kDone = QT_TRANSLATE_NOOP("PageCommands", "Pronto");
const char* const kSuspended =
    QT_TRANSLATE_NOOP("PageCommands", "%1 processos com mais de 3 anos sem movimentação foram suspensos");
const char* const kNoLinked =
    QT_TRANSLATE_NOOP("PageCommands", "Não foi possível localizar a associação com o originário");
const char* const kKeyTaken = QT_TRANSLATE_NOOP(
    "PageCommands", "Já existe um processo com a chave sugerida %1 na pasta %2\r\nNão foi possível trocar a chave do processo.");
const char* const kAskKeyChange = QT_TRANSLATE_NOOP("PageCommands", "Altera a chave de consulta do processo para %1 ?");
const char* const kError = QT_TRANSLATE_NOOP("PageCommands", "Erro");
const char* const kKeyChangeFailed =
    QT_TRANSLATE_NOOP("PageCommands", "Falha alterando a chave do processo. Operação não realizada.");

// The trimmed text after the first "=" ("trocaChave=" + value); empty
// without one.
QString valueAfterEquals(const PageAddress& a)
{
  // Example: "trocaChave= 0012 " gives "0012"; a text with no '=' gives an empty string.
  const qsizetype eq = a.text.indexOf(u'=');
  return (eq < 0 ? QString() : a.text.mid(eq + 1)).trimmed();
}

// "localizaChave=" / "cadastraChave=" + value: the court code before ":"
// (0 when it is not a number), or `ownCourt` without one; the number after.
std::pair<int, QString> courtAndNumber(const PageAddress& a, int ownCourt)
{
  // "localizaChave=5:0001234" gives court 5 and number "0001234"; "cadastraChave=0001234" keeps
  // ownCourt; "x:1" gives court 0 because toInt fails.
  const QString value = valueAfterEquals(a);
  const qsizetype colon = value.indexOf(u':');
  if (colon < 0)
    return {ownCourt, value};
  return {value.left(colon).trimmed().toInt(), value.mid(colon + 1).trimmed()};
}

// Whether `path` lies inside `folder` (both made absolute, "..", "." and
// symbolic links resolved where the files exist).
bool isInside(const QString& path, const QString& folder)
{
  // canonicalFilePath is empty when the file does not exist, so the cleaned absolute path stands
  // in; a missing target still has its "." and ".." parts removed before the comparison.
  const auto resolved = [](const QString& p) {
    const QFileInfo info(p);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
  };
  const QString base = resolved(folder);
  const QString inside = resolved(path);
  // The trailing '/' keeps a sibling such as "temas2" from passing as inside "temas", and leaves
  // the folder itself outside.
  return !base.isEmpty() && inside.startsWith(base + u'/');
}

}  // namespace

bool PageCommands::dispatch(const QString& address)
{
  const PageAddress a = PageAddress::read(address);
  // Rules without a case here (the clipping, summons, client, agenda-filter, search, agenda and
  // web upload/download ones) go to notYet.
  switch (a.rule) {
  case PageAddress::Component:
  case PageAddress::MenuItem:
    return control(a);
  case PageAddress::Anchor:
    return anchor(a);
  case PageAddress::Load:
    return load(a);
  case PageAddress::Web:
    return web(a);
  case PageAddress::Info:
    return info(a);
  case PageAddress::Mail:
    return mail(a);
  case PageAddress::LinkCommand:
    return linkCommand(a);
  case PageAddress::WholeHistory:
    return wholeHistory(a);
  case PageAddress::Back:
    return back(a);
  case PageAddress::OpenRelated:
    return openRelated(a);
  case PageAddress::EditTitle:
    return editTitle(a);
  case PageAddress::RemoteSupport:
    return remoteSupport(a);
  case PageAddress::TakeSuggestedKey:
    return takeSuggestedKey(a);
  case PageAddress::SuggestKey:
    return suggestKey(a);
  case PageAddress::Documents:
    return documents(a);
  case PageAddress::SummonsDocuments:
    return summonsDocuments(a);
  case PageAddress::Phase:
    return phase(a);
  case PageAddress::RegisterRelated:
    return registerRelated(a);
  case PageAddress::SuspendOld:
    return suspendOld(a);
  default:
    return notYet(a);
  }
}

bool PageCommands::notYet(const PageAddress& a)
{
  host_.log(QStringLiteral("Comando ainda não disponível: ") + a.word());
  prompt_.information(tr(kAttention), tr(kNotYet));
  return false;
}

bool PageCommands::control(const PageAddress& a)
{
  // Only NotAvailable is answered; a missing or disabled control is passed over silently.
  switch (host_.clickControl(a.text)) {
  case PageCommandHost::Control::NotAvailable:
    return notYet(a);
  case PageCommandHost::Control::Missing:
  case PageCommandHost::Control::Disabled:
  case PageCommandHost::Control::Clicked:
    break;
  }
  return false;
}

bool PageCommands::anchor(const PageAddress& a)
{
  // The name after '#'; "anotacao" also opens the annotation editor after scrolling.
  const QString name = a.text.mid(1);
  host_.scrollToAnchor(name);
  if (name == QLatin1String("anotacao"))
    host_.editAnnotation();
  return false;
}

bool PageCommands::load(const PageAddress& a)
{
  // Only the program's own pages: files under its "temas" folder.
  const QString themes = QDir(host_.programDir()).filePath(QStringLiteral("temas"));
  // The argument is resolved against the program folder before the check: "temas/x.html" loads,
  // while "../x.html", an absolute path elsewhere or the temas folder itself is only logged.
  const QString path = QDir(host_.programDir()).filePath(a.argument);
  if (a.argument.isEmpty() || !isInside(path, themes)) {
    host_.log(QStringLiteral("Endereço ignorado, arquivo fora da pasta temas: ") + a.argument);
    return true;
  }
  host_.loadPage(QDir::cleanPath(path));
  return true;
}

bool PageCommands::web(const PageAddress& a)
{
  const QUrl url(a.text);
  const QString domain = host_.updateDomain();
  const QString hostName = url.host().toLower();
  const bool ours = !domain.isEmpty() && (hostName == domain.toLower() || hostName.endsWith(u'.' + domain.toLower()));
  if (ours && a.text.contains(QLatin1String(".upd")))
    return notYet(a);  // "Verificar atualização..."
  if (!host_.openExternal(url))
    prompt_.information(tr(kAttention), tr(kNoBrowser));
  return true;
}

bool PageCommands::info(const PageAddress& a)
{
  QString text = a.argument;
  // A literal backslash followed by 'n' in the argument becomes a line break.
  text.replace(QLatin1String("\\n"), QLatin1String("\n"));
  prompt_.information(tr(kInformation), text);
  return false;
}

bool PageCommands::mail(const PageAddress& a)
{
  // The address is percent-encoded whole: a text that carries "?" or "&"
  // adds no recipient or field of its own.
  const QByteArray address = QUrl::toPercentEncoding(a.argument, "@.-_+");
  const QByteArray link = "mailto:" + address + "?Subject=" + QUrl::toPercentEncoding(QStringLiteral(
                                                                  "Andamento do Processo [Pleitor]")) +
                          "&Body=%0D%0A%0D%0A%0D%0A%0D%0A" +
                          QUrl::toPercentEncoding(QStringLiteral(" Escreva aqui sua mensagem"));
  // A mail link that fails to open is only logged, with no prompt.
  if (!host_.openExternal(QUrl::fromEncoded(link, QUrl::StrictMode)))
    host_.log(QStringLiteral("Não foi possível abrir o programa de e-mail: ") + a.argument);
  return false;
}

bool PageCommands::linkCommand(const PageAddress& a)
{
  const QChar digit = a.text.isEmpty() ? QChar() : a.text.front();
  // The first character selects the action: 1 and 3 start a link, 0 and 2 go to the linked
  // lawsuit, 4 and 5 unlink, and 0 and 4 mean the originating side. An empty address compares
  // below '0' and is reported as a bad link.
  if (digit < u'0' || digit > u'5') {
    prompt_.error(tr(kAttention), tr(kBadLink).arg(a.text));
    return false;
  }
  // The lawsuit of the shown folder and court with the tail as number.
  const std::optional<PageCommandHost::Lawsuit> shown = host_.shownLawsuit();
  if (!shown)
    return false;
  PageCommandHost::Lawsuit lawsuit = *shown;
  // With "2 0001234" the tail " 0001234" trims to the key "0001234"; folder and court stay those
  // of the shown lawsuit.
  lawsuit.key = a.tail.trimmed();
  if (digit == u'1' || digit == u'3') {
    // '1' passes true and '3' false.
    host_.startLink(lawsuit, digit == u'1');
    return false;
  }
  const bool originating = digit == u'0' || digit == u'4';
  if (digit == u'0' || digit == u'2') {
    const std::optional<PageCommandHost::Lawsuit> other = host_.linkedLawsuit(lawsuit, originating);
    if (!other || !host_.selectLawsuit(*other))
      prompt_.error(tr(kAttention), tr(kNoLinked));
    return false;
  }
  // An unlink failure is shown to the user, and the page is refreshed whether it failed or not.
  try {
    host_.unlink(lawsuit, originating);
  } catch (const core::Error& e) {
    prompt_.error(tr(kError), e.message());
  }
  host_.refreshPage();
  return false;
}

bool PageCommands::wholeHistory(const PageAddress&)
{
  if (host_.showWholeHistory())
    host_.scrollToAnchor(QStringLiteral("andamentos"));
  return false;
}

bool PageCommands::back(const PageAddress& a)
{
  // "back:chave:" + folder + ";" + court + ";" + number.
  host_.setBackMemory(QString());
  // The back memory is cleared even when no number follows. For the argument "chave:3;5;0001234"
  // the parts are "chave:3", "5" and "0001234"; parts after the second ';' are joined again, so a
  // number holding ';' survives.
  const QStringList parts = a.argument.split(u';');
  if (parts.size() >= 3) {
    const QString number = parts.mid(2).join(u';').trimmed();
    if (!number.isEmpty())
      host_.selectByNumber(number);
  }
  return false;
}

bool PageCommands::openRelated(const PageAddress& a)
{
  const std::optional<PageCommandHost::Lawsuit> shown = host_.shownLawsuit();
  const auto [court, number] = courtAndNumber(a, shown ? shown->court : 0);
  // Nothing happens unless the court already holds that number in some folder; only then is the
  // way back stored.
  if (number.isEmpty() || !host_.folderInCourt(court, number))
    return false;
  if (shown) {
    // Stored in the shape back() reads: "chave:" folder ";" court ";" key.
    host_.setBackMemory(QStringLiteral("chave:%1;%2;").arg(shown->folder).arg(shown->court) + shown->key);
  }
  host_.selectInCourt(court, number);
  return false;
}

bool PageCommands::editTitle(const PageAddress&)
{
  const std::optional<PageCommandHost::Lawsuit> shown = host_.shownLawsuit();
  if (!shown)
    return false;
  const std::optional<QString> typed = prompt_.askText(tr(kTitleCaption), tr(kTitleLabel), shown->title);
  if (!typed)
    return false;
  const QString title = typed->trimmed();
  // An unchanged title, compared trimmed, is not saved.
  if (title == shown->title.trimmed())
    return false;
  if (title.size() > kTitleWidth) {
    // Never cut: the user decides what the title loses.
    prompt_.warning(tr(kAttention), tr(kTitleTooLong).arg(kTitleWidth).arg(title.size()));
    return false;
  }
  if (host_.setTitle(*shown, title, QStringLiteral("Altera Nome Processo ") + shown->title.trimmed() +
                                        QStringLiteral(" -> ") + title))
    host_.refreshPage();
  return false;
}

bool PageCommands::remoteSupport(const PageAddress& a)
{
  // As the command "Suporte Remoto".
  if (host_.clickControl(QStringLiteral("itmSuporteRemoto")) == PageCommandHost::Control::NotAvailable)
    return notYet(a);
  return false;
}

bool PageCommands::takeSuggestedKey(const PageAddress& a)
{
  const std::optional<PageCommandHost::Lawsuit> shown = host_.shownLawsuit();
  const QString key = valueAfterEquals(a);
  // The clash with another lawsuit's key is checked before asking, so the user is never asked
  // about a key that cannot be taken.
  if (!shown || key.isEmpty())
    return false;
  if (keyTaken(*shown, key))
    return false;
  if (!prompt_.askYesNo(tr(kAttention), tr(kAskKeyChange).arg(key)))
    return false;
  if (!host_.changeKey(*shown, key)) {
    prompt_.error(tr(kError), tr(kKeyChangeFailed));
    return false;
  }
  host_.refreshPage();
  return false;
}

// On true the warning and the duplicate log line are already done here, so callers only stop.
bool PageCommands::keyTaken(const PageCommandHost::Lawsuit& lawsuit, const QString& key)
{
  // Another lawsuit of the court with that key, in any folder, as the table
  // holds it (the tree may show it under another case).
  const std::optional<int> other = host_.otherFolderWithKey(lawsuit, key);
  if (!other)
    return false;
  const QString otherFolder = host_.folderName(*other);
  prompt_.warning(tr(kAttention), tr(kKeyTaken).arg(key, otherFolder));
  host_.log(QStringLiteral("PROCESSO DUPLICADO: [") + host_.folderName(lawsuit.folder) + QStringLiteral("] ") +
            lawsuit.key + QStringLiteral(" >> [") + otherFolder + QStringLiteral("] ") + key);
  return true;
}

bool PageCommands::suggestKey(const PageAddress&)
{
  const std::optional<PageCommandHost::Lawsuit> shown = host_.shownLawsuit();
  if (!shown)
    return false;
  const std::optional<QString> key = host_.askQueryTypeChange(*shown);
  // A key equal to the current one, ignoring case, counts as no change.
  if (!key || key->compare(shown->key, Qt::CaseInsensitive) == 0)
    return false;
  if (keyTaken(*shown, *key))
    return false;
  if (!host_.changeKey(*shown, *key)) {
    prompt_.error(tr(kError), tr(kKeyChangeFailed));
    return false;
  }
  host_.refreshPage();
  return false;
}

bool PageCommands::documents(const PageAddress&)
{
  if (const std::optional<PageCommandHost::Lawsuit> shown = host_.shownLawsuit())
    host_.showDocuments(*shown, QString());
  return false;
}

bool PageCommands::summonsDocuments(const PageAddress& a)
{
  // The lawsuit's number, "\", the folder inside its documents folder,
  // "\", the document: the window lists that folder.
  const std::optional<PageCommandHost::Lawsuit> shown = host_.shownLawsuit();
  if (!shown)
    return false;
  // For "0001234\Intim\doc.pdf" the folder is "0001234\Intim", and with the key prefix removed the
  // window lists "Intim"; a folder under another lawsuit's key is only logged.
  const QString folder = a.argument.left(a.argument.lastIndexOf(u'\\'));
  const QString prefix = shown->key + u'\\';
  if (!folder.startsWith(prefix, Qt::CaseInsensitive)) {
    host_.log(QStringLiteral("Endereço ignorado, pasta de documentos de outro processo: ") + a.argument);
    return false;
  }
  host_.showDocuments(*shown, folder.mid(prefix.size()));
  return false;
}

bool PageCommands::phase(const PageAddress&)
{
  const std::optional<PageCommandHost::Lawsuit> shown = host_.shownLawsuit();
  if (!shown)
    return false;
  const std::optional<QString> chosen = host_.askPhase(shown->phase.trimmed());
  // A cancelled dialog or the same phase, compared trimmed, writes nothing.
  if (!chosen || *chosen == shown->phase.trimmed())
    return false;
  if (!host_.setPhase(*shown, *chosen))
    return false;
  host_.refreshPage();
  const QString line =
      PhaseChangeFile::line(host_.courtShortName(shown->court), shown->key, *chosen,
                            shown->lastMovement.isValid() ? shown->lastMovement.toString(QStringLiteral("dd/MM/yyyy"))
                                                          : QString(),
                            host_.situation());
  QString error;
  // A failed record is only logged; the new phase already set stays.
  if (!PhaseChangeFile::record(PhaseChangeFile::pathIn(host_.programDir()), line, &error))
    host_.log(QStringLiteral("Não foi possível gravar updateFase.plx: ") + error);
  return false;
}

bool PageCommands::registerRelated(const PageAddress& a)
{
  const std::optional<PageCommandHost::Lawsuit> shown = host_.shownLawsuit();
  if (!shown)
    return false;
  const auto [court, number] = courtAndNumber(a, shown->court);
  if (number.isEmpty())
    return false;
  // An existing number is only reported with its folder; otherwise, after OK, the number is
  // registered upper-cased in the shown folder. The page is refreshed in every case, cancel
  // included.
  if (const std::optional<int> folder = host_.folderInCourt(court, number)) {
    prompt_.information(tr(kAttention), tr(kExists).arg(number, host_.folderName(*folder)));
  } else if (prompt_.askOkCancel(tr(kRegisterCaption), tr(kRegisterAsk).arg(number))) {
    host_.registerLawsuit(shown->folder, court, number.toUpper());
  }
  host_.refreshPage();
  return false;
}

bool PageCommands::suspendOld(const PageAddress&)
{
  // Only Yes goes on; No and Cancel both stop.
  if (prompt_.askYesNoCancel(tr(kAttention), tr(kAskSuspend)) != core::Prompt::Answer::Yes)
    return false;
  const int suspended = host_.suspendIdleLawsuits();
  prompt_.information(tr(kDone), tr(kSuspended).arg(suspended));
  // The page that offered the command, drawn again.
  if (host_.clickControl(QStringLiteral("btnVexmarHelp")) != PageCommandHost::Control::Clicked)
    host_.refreshPage();
  return false;
}

}  // namespace workspace
