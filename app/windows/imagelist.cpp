/*
 * Loads the toolbar icons from the compiled-in resource under :/icons/, composes the update
 * button's frames by turning the refresh arrows and stamping an emblem, and paints the logo with
 * QPainter at any requested size. The icon resource is registered lazily, on the first pixmap
 * load.
 */
#include "app/windows/imagelist.h"

#include <QHash>

#include <algorithm>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

// Outside any namespace, as Qt's resource initialisation wants.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace app {

namespace {

constexpr int kIconSize = 48;

QPixmap resource(const char* file)
{
  // The function-local static runs the registration exactly once, before the first lookup; later
  // calls skip it.
  static const bool loaded = (initIconResources(), true);
  (void)loaded;
  return QPixmap(QStringLiteral(":/icons/") + QLatin1String(file));
}

// The refresh arrows turned by `degrees`, with an emblem in the lower right
// corner (none when `emblem` is empty).
QPixmap consultaFrame(qreal degrees, const char* emblem)
{
  const QPixmap base = resource("consulta.png");
  QPixmap out(kIconSize, kIconSize);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The turn is about the icon's centre: move the origin to the middle, rotate, then draw the base
  // offset by half the icon size. The base is centred only if it is 48 pixels square.
  p.translate(kIconSize / 2.0, kIconSize / 2.0);
  p.rotate(degrees);
  p.drawPixmap(-kIconSize / 2, -kIconSize / 2, base);
  // The transform is reset so the emblem is drawn upright.
  p.resetTransform();
  // Testing the first character treats the empty string as "no emblem".
  if (*emblem) {
    // The emblem is fitted into 24x24 keeping its proportions and placed flush against the
    // bottom-right corner.
    const QPixmap mark = resource(emblem).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap(kIconSize - mark.width(), kIconSize - mark.height(), mark);
  }
  return out;
}

}  // namespace

QIcon ImageList::command(const QString& buttonName)
{
  // Keyed by the button's object name; built once, on the first call.
  static const QHash<QString, const char*> files{
      {QStringLiteral("btnInicio"), "inicio.png"},       {QStringLiteral("btnNovaPasta"), "novapasta.png"},
      {QStringLiteral("btnNovoProcesso"), "novoprocesso.png"}, {QStringLiteral("btnLocalizar"), "localizar.png"},
      {QStringLiteral("btnAgenda"), "agenda.png"},       {QStringLiteral("btnClientes"), "clientes.png"},
      {QStringLiteral("btnConsulta"), "consulta.png"},   {QStringLiteral("btnRelat"), "relatorio.png"},
      {QStringLiteral("btnPrintScreen"), "imprime.png"}, {QStringLiteral("btnBackup"), "backup.png"},
      {QStringLiteral("btnRestore"), "restaura.png"},    {QStringLiteral("btnOpcoes"), "opcoes.png"},
      {QStringLiteral("btnHelp"), "ajuda.png"},          {QStringLiteral("btnPush"), "push.png"},
      {QStringLiteral("btnRecorte"), "recorte.png"},     {QStringLiteral("btnIntimacao"), "intimacao.png"},
      {QStringLiteral("btnPlxWeb"), "plxweb.png"},       {QStringLiteral("btnPlxWebRed"), "plxwebred.png"},
  };
  const auto it = files.constFind(buttonName);
  // Names not in the table give a null icon.
  return it == files.cend() ? QIcon() : QIcon(resource(it.value()));
}

QIcon ImageList::consulta(int imageIndex)
{
  // 15 and 22 are the unturned arrows with an error or ready emblem, and 16 the plain arrows. 17
  // to 21 step by 72 degrees: 19 gives (19-17)*72 = 144, and 21 gives 288, so the five frames make
  // one full turn. Any other index falls back to the plain arrows.
  switch (imageIndex) {
    case 15: return QIcon(consultaFrame(0, "erro.png"));
    case 16: return QIcon(resource("consulta.png"));
    case 22: return QIcon(consultaFrame(0, "pronto.png"));
    default:
      if (imageIndex >= 17 && imageIndex <= 21)
        return QIcon(consultaFrame((imageIndex - 17) * 72.0, ""));
      return QIcon(resource("consulta.png"));
  }
}

QPixmap ImageList::logo(int size)
{
  QPixmap out(size, size);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  // Every coordinate is a fraction of s, so the drawing scales with the size: at 64 pixels the
  // corner radius is 11.52.
  const qreal s = size;
  // A navy rounded square with a golden scale of justice.
  QLinearGradient background(0, 0, 0, s);
  background.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
  background.setColorAt(1, QColor(0x0e, 0x1f, 0x3d));
  p.setPen(Qt::NoPen);
  p.setBrush(background);
  p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
  const QColor gold(0xe8, 0xb9, 0x4a);
  // The pen width never drops below one pixel: at size 16, 0.05*16 = 0.8 becomes 1.
  QPen pen(gold, std::max(1.0, s * 0.05), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.drawLine(QPointF(s * 0.5, s * 0.18), QPointF(s * 0.5, s * 0.80));   // pillar
  p.drawLine(QPointF(s * 0.20, s * 0.28), QPointF(s * 0.80, s * 0.28)); // beam
  p.drawLine(QPointF(s * 0.32, s * 0.82), QPointF(s * 0.68, s * 0.82)); // foot
  // Two pans, at 24% and 76% of the width, each hung by two cords from the beam ends down to
  // height 0.55s.
  for (const qreal x : {s * 0.24, s * 0.76}) {
    p.drawLine(QPointF(x, s * 0.28), QPointF(x - s * 0.10, s * 0.55));
    p.drawLine(QPointF(x, s * 0.28), QPointF(x + s * 0.10, s * 0.55));
    QPainterPath pan;
    pan.moveTo(x - s * 0.13, s * 0.55);
    // Starting at the ellipse's left edge (180 degrees) and sweeping 180 degrees passes through
    // its bottom to its right edge; closing the path turns this lower half into a filled bowl
    // below the cords.
    pan.arcTo(QRectF(x - s * 0.13, s * 0.45, s * 0.26, s * 0.20), 180, 180);
    pan.closeSubpath();
    p.setBrush(gold);
    p.drawPath(pan);
    p.setBrush(Qt::NoBrush);
  }
  p.setBrush(gold);
  // A small knob on top of the pillar.
  p.drawEllipse(QPointF(s * 0.5, s * 0.18), s * 0.04, s * 0.04);
  return out;
}

}  // namespace app
