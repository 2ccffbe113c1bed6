#include "workspace/commands/pagecommands.h"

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

// Whether `path` lies inside `folder` (both made absolute, "..", "." and
// symbolic links resolved where the files exist).
bool isInside(const QString& path, const QString& folder)
{
  const auto resolved = [](const QString& p) {
    const QFileInfo info(p);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
  };
  const QString base = resolved(folder);
  const QString inside = resolved(path);
  return !base.isEmpty() && inside.startsWith(base + u'/');
}

}  // namespace

bool PageCommands::dispatch(const QString& address)
{
  const PageAddress a = PageAddress::read(address);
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
  const QString name = a.text.mid(1);
  host_.scrollToAnchor(name);
  if (name == QLatin1String("anotacao"))
    return notYet(a);  // the annotation editor
  return false;
}

bool PageCommands::load(const PageAddress& a)
{
  // Only the program's own pages: files under its "temas" folder.
  const QString themes = QDir(host_.programDir()).filePath(QStringLiteral("temas"));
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
  if (!host_.openExternal(QUrl::fromEncoded(link, QUrl::StrictMode)))
    host_.log(QStringLiteral("Não foi possível abrir o programa de e-mail: ") + a.argument);
  return false;
}

bool PageCommands::linkCommand(const PageAddress& a)
{
  const QChar digit = a.text.isEmpty() ? QChar() : a.text.front();
  if (digit < u'0' || digit > u'5') {
    prompt_.error(tr(kAttention), tr(kBadLink).arg(a.text));
    return false;
  }
  return notYet(a);
}

}  // namespace workspace
