#include "app/windows/pagecommandlink.h"

#include "app/commandtable.h"
#include "app/desktop.h"
#include "app/windows/tfrmprincipal.h"

#include "workspace/page/widgets/pageviewer.h"

#include <QAction>
#include <QFile>
#include <QStringDecoder>
#include <QToolButton>

namespace app {

PageCommandLink::PageCommandLink(std::function<TfrmPrincipal*()> window, workspace::PageViewer& viewer,
                                 Desktop& desktop, QString programDir, QString updateDomain,
                                 std::function<void(const QString&)> log)
    : window_(std::move(window)), viewer_(viewer), desktop_(desktop), programDir_(std::move(programDir)),
      updateDomain_(std::move(updateDomain)), log_(std::move(log))
{
}

PageCommandLink::Control PageCommandLink::clickControl(const QString& name)
{
  if (const CommandSpec* spec = CommandTable::find(name); spec && !spec->available)
    return Control::NotAvailable;
  TfrmPrincipal* window = window_();
  if (!window)
    return Control::Missing;
  if (QToolButton* button = window->button(name)) {
    if (!button->isEnabled())
      return Control::Disabled;
    button->click();
    return Control::Clicked;
  }
  if (QAction* item = window->action(name)) {
    if (!item->isEnabled())
      return Control::Disabled;
    item->trigger();
    return Control::Clicked;
  }
  return Control::Missing;
}

void PageCommandLink::scrollToAnchor(const QString& anchor) { viewer_.scrollToNamedAnchor(anchor); }

void PageCommandLink::loadPage(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    log(QStringLiteral("Não foi possível abrir a página ") + path);
    return;
  }
  const QByteArray bytes = file.readAll();
  // The page's own charset when it names one; UTF-8 otherwise.
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  if (!decoder.isValid())
    decoder = QStringDecoder(QStringDecoder::Utf8);
  viewer_.loadPage(decoder(bytes));
}

bool PageCommandLink::openExternal(const QUrl& url) { return desktop_.openUrl(url); }

void PageCommandLink::log(const QString& line)
{
  if (log_)
    log_(line);
}

}  // namespace app
