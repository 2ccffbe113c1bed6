// Draws the pictures of "temas" that the lawsuit page and the home page
// refer to by name. Not part of the build: run it by hand after changing a
// picture, then commit the files it writes.
//
//   g++ -std=c++20 -fPIC drawicons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/drawicons
//   QT_QPA_PLATFORM=offscreen /tmp/drawicons ..
//
// PNG and JPEG go through Qt; GIF (which Qt reads but does not write) through
// the small writer below: the web-safe palette plus one transparent entry,
// LZW codes kept at 9 bits by a clear code every 254 pixels.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QFile>
#include <QDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString g_dir;

QImage canvas(int w, int h, QColor fill = Qt::transparent)
{
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

void save(const QImage& img, const char* name)
{
  const QString path = g_dir + u'/' + QString::fromLatin1(name);
  if (!img.save(path, nullptr, 92))
    std::fprintf(stderr, "cannot write %s\n", name);
}

// ---- GIF ------------------------------------------------------------------------

struct BitWriter {
  std::vector<unsigned char> bytes;
  unsigned acc = 0;
  int bits = 0;
  void put(unsigned code, int size)
  {
    acc |= code << bits;
    bits += size;
    while (bits >= 8) {
      bytes.push_back(acc & 0xFF);
      acc >>= 8;
      bits -= 8;
    }
  }
  void flush()
  {
    if (bits > 0)
      bytes.push_back(acc & 0xFF);
    acc = 0;
    bits = 0;
  }
};

void saveGif(const QImage& source, const char* name)
{
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  const int w = img.width(), h = img.height();
  const int transparent = 216;
  std::vector<unsigned char> pixels;
  pixels.reserve(size_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb c = img.pixel(x, y);
      if (qAlpha(c) < 128) {
        pixels.push_back(transparent);
        continue;
      }
      auto level = [](int v) { return (v + 25) / 51; };
      pixels.push_back((unsigned char)(level(qRed(c)) * 36 + level(qGreen(c)) * 6 + level(qBlue(c))));
    }
  std::vector<unsigned char> out;
  auto word = [&](int v) { out.push_back(v & 0xFF); out.push_back((v >> 8) & 0xFF); };
  for (char c : std::string("GIF89a"))
    out.push_back((unsigned char)c);
  word(w);
  word(h);
  out.push_back(0xF7);  // global table of 256 entries
  out.push_back(transparent);
  out.push_back(0);
  for (int i = 0; i < 256; ++i) {
    const int r = i < 216 ? (i / 36) * 51 : 255, g = i < 216 ? ((i / 6) % 6) * 51 : 255, b = i < 216 ? (i % 6) * 51 : 255;
    out.push_back((unsigned char)r);
    out.push_back((unsigned char)g);
    out.push_back((unsigned char)b);
  }
  // Graphic control extension: transparency on.
  const unsigned char gce[] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, (unsigned char)transparent, 0x00};
  out.insert(out.end(), std::begin(gce), std::end(gce));
  out.push_back(0x2C);
  word(0);
  word(0);
  word(w);
  word(h);
  out.push_back(0);
  out.push_back(8);  // minimum code size
  BitWriter bw;
  const unsigned clear = 256, end = 257;
  int run = 0;
  bw.put(clear, 9);
  for (unsigned char p : pixels) {
    if (run == 254) {
      bw.put(clear, 9);
      run = 0;
    }
    bw.put(p, 9);
    ++run;
  }
  bw.put(end, 9);
  bw.flush();
  for (size_t i = 0; i < bw.bytes.size(); i += 255) {
    const size_t n = std::min<size_t>(255, bw.bytes.size() - i);
    out.push_back((unsigned char)n);
    out.insert(out.end(), bw.bytes.begin() + long(i), bw.bytes.begin() + long(i + n));
  }
  out.push_back(0);
  out.push_back(0x3B);
  QFile f(g_dir + u'/' + QString::fromLatin1(name));
  if (f.open(QIODevice::WriteOnly))
    f.write(reinterpret_cast<const char*>(out.data()), qint64(out.size()));
}

// ---- pictures ---------------------------------------------------------------------

void paint(QImage& img, const std::function<void(QPainter&)>& draw)
{
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
}

// A square picture of side s, drawn on a 16 x 16 grid.
QImage drawn(int s, const std::function<void(QPainter&)>& draw, QColor fill = Qt::transparent)
{
  QImage img = canvas(s, s, fill);
  paint(img, [s, &draw](QPainter& p) {
    p.scale(s / 16.0, s / 16.0);
    draw(p);
  });
  return img;
}

QImage folder(int s)
{
  return drawn(s, [](QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 0.8));
    p.setBrush(QColor(240, 190, 70));
    p.drawRoundedRect(QRectF(1, 2.5, 6, 3), 1, 1);
    p.setBrush(QColor(252, 210, 95));
    p.drawRoundedRect(QRectF(1, 4, 14, 10), 1, 1);
  });
}

QImage calendar(int s, bool big)
{
  return drawn(s, [big](QPainter& p) {
    p.setPen(QPen(QColor(90, 90, 90), 0.7));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.2, 1.2);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(5, 1), QPointF(5, 4));
    p.drawLine(QPointF(11, 1), QPointF(11, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 120));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        p.drawRect(QRectF(3 + c * 2.7, 7.3 + r * 2.3, 1.6, 1.4));
    if (big) {
      p.setBrush(QColor(200, 40, 40));
      p.drawRect(QRectF(3 + 2 * 2.7, 7.3 + 2.3, 1.6, 1.4));
    }
  });
}

QImage note(int s)
{
  return drawn(s, [](QPainter& p) {
    p.setPen(QPen(QColor(170, 130, 40), 0.7));
    p.setBrush(QColor(255, 240, 160));
    QPainterPath path;
    path.moveTo(2, 1.5);
    path.lineTo(14, 1.5);
    path.lineTo(14, 11);
    path.lineTo(10, 14.5);
    path.lineTo(2, 14.5);
    path.closeSubpath();
    p.drawPath(path);
    p.setPen(QPen(QColor(120, 100, 60), 0.7));
    for (double y = 4.5; y < 11; y += 2)
      p.drawLine(QPointF(4, y), QPointF(12, y));
  });
}

QImage documents(int s)
{
  return drawn(s, [](QPainter& p) {
    for (int i = 0; i < 2; ++i) {
      p.setPen(QPen(QColor(70, 70, 110), 0.7));
      p.setBrush(i ? Qt::white : QColor(220, 225, 240));
      p.drawRect(QRectF(2 + i * 3, 1.5 + i * 2, 9, 11.5));
    }
    p.setPen(QPen(QColor(120, 120, 160), 0.7));
    for (double y = 6; y < 13; y += 2)
      p.drawLine(QPointF(7, y), QPointF(12.5, y));
  });
}

QImage link(int s, bool derived)
{
  return drawn(s, [derived](QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 0.7));
    p.setBrush(derived ? QColor(220, 240, 220) : QColor(220, 230, 250));
    p.drawRect(QRectF(1.5, 1.5, 6, 7));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 7.5, 6, 7));
    p.setPen(QPen(derived ? QColor(0, 130, 0) : QColor(0, 70, 190), 1.4));
    QPainterPath arrow;
    if (derived) {
      arrow.moveTo(5, 9.5);
      arrow.lineTo(5, 12);
      arrow.lineTo(7.5, 12);
      p.drawPath(arrow);
      p.drawLine(QPointF(6.3, 10.8), QPointF(7.6, 12));
      p.drawLine(QPointF(6.3, 13.2), QPointF(7.6, 12));
    } else {
      arrow.moveTo(11, 6.5);
      arrow.lineTo(11, 4);
      arrow.lineTo(8.5, 4);
      p.drawPath(arrow);
      p.drawLine(QPointF(9.7, 2.8), QPointF(8.4, 4));
      p.drawLine(QPointF(9.7, 5.2), QPointF(8.4, 4));
    }
  });
}

QImage envelope(int w, int h, bool open)
{
  QImage img = canvas(w, h);
  paint(img, [w, h, open](QPainter& p) {
    p.setPen(QPen(QColor(90, 90, 120), 0.8));
    p.setBrush(QColor(250, 250, 240));
    const QRectF r(1, open ? h * 0.35 : h * 0.2, w - 2, open ? h * 0.6 : h * 0.65);
    p.drawRect(r);
    QPainterPath flap;
    if (open) {
      flap.moveTo(r.left(), r.top());
      flap.lineTo(r.center().x(), 1);
      flap.lineTo(r.right(), r.top());
    } else {
      flap.moveTo(r.left(), r.top());
      flap.lineTo(r.center().x(), r.center().y());
      flap.lineTo(r.right(), r.top());
    }
    p.setBrush(open ? QBrush(QColor(235, 235, 220)) : QBrush(Qt::NoBrush));
    p.drawPath(flap);
  });
  return img;
}

QImage seal(int s)  // summons
{
  return drawn(s, [](QPainter& p) {
    p.setPen(QPen(QColor(100, 20, 20), 0.8));
    p.setBrush(QColor(250, 245, 230));
    p.drawRect(QRectF(2, 1.5, 11, 13));
    p.setPen(QPen(QColor(130, 130, 130), 0.7));
    for (double y = 4; y < 9; y += 1.8)
      p.drawLine(QPointF(4, y), QPointF(11, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 30, 30));
    p.drawEllipse(QRectF(8.5, 9, 5.5, 5.5));
  });
}

QImage newspaper(int s)
{
  const auto draw = [](QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 0.7));
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setBrush(QColor(80, 80, 80));
    p.drawRect(QRectF(3, 4, 10, 2));
    p.setPen(QPen(QColor(110, 110, 110), 0.7));
    for (double y = 7.5; y < 13; y += 1.7) {
      p.drawLine(QPointF(3, y), QPointF(7.5, y));
      p.drawLine(QPointF(8.5, y), QPointF(13, y));
    }
  };
  return drawn(s, draw, Qt::white);
}

QImage clock(int s)
{
  return drawn(s, [](QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
  });
}

QImage pencil(int s)
{
  return drawn(s, [](QPainter& p) {
    p.translate(8, 8);
    p.rotate(-45);
    p.setPen(QPen(QColor(90, 60, 20), 0.6));
    p.setBrush(QColor(250, 200, 60));
    p.drawRect(QRectF(-5, -1.6, 9, 3.2));
    p.setBrush(QColor(240, 150, 150));
    p.drawRect(QRectF(4, -1.6, 2, 3.2));
    QPolygonF tip;
    tip << QPointF(-5, -1.6) << QPointF(-7.5, 0) << QPointF(-5, 1.6);
    p.setBrush(QColor(240, 220, 180));
    p.drawPolygon(tip);
  });
}

QImage arrow(int s, QColor colour, bool up)
{
  return drawn(s, [colour, up](QPainter& p) {
    p.setPen(QPen(colour.darker(140), 0.7));
    p.setBrush(colour);
    QPolygonF a;
    if (up)
      a << QPointF(8, 1.5) << QPointF(14, 8) << QPointF(10.5, 8) << QPointF(10.5, 14.5) << QPointF(5.5, 14.5)
        << QPointF(5.5, 8) << QPointF(2, 8);
    else
      a << QPointF(1.5, 8) << QPointF(8, 2) << QPointF(8, 5.5) << QPointF(14.5, 5.5) << QPointF(14.5, 10.5)
        << QPointF(8, 10.5) << QPointF(8, 14);
    p.drawPolygon(a);
  });
}

QImage warning(int s)
{
  return drawn(s, [](QPainter& p) {
    QPolygonF t;
    t << QPointF(8, 1) << QPointF(15, 14.5) << QPointF(1, 14.5);
    p.setPen(QPen(QColor(120, 80, 0), 0.8));
    p.setBrush(QColor(255, 200, 0));
    p.drawPolygon(t);
    p.setPen(QPen(Qt::black, 1.6));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
    p.drawPoint(QPointF(8, 12.3));
  });
}

QImage gavel(int s)  // hearing
{
  return drawn(s, [](QPainter& p) {
    p.setPen(QPen(QColor(70, 35, 10), 0.6));
    p.setBrush(QColor(150, 80, 30));
    p.save();
    p.translate(7, 6);
    p.rotate(-40);
    p.drawRoundedRect(QRectF(-4, -2.2, 8, 4.4), 1, 1);
    p.drawRect(QRectF(-0.7, 2.2, 1.4, 8));
    p.restore();
    p.setBrush(QColor(110, 60, 20));
    p.drawRect(QRectF(6, 13, 9, 2));
  });
}

QImage person(int s, bool question)
{
  return drawn(s, [question](QPainter& p) {
    p.setPen(QPen(QColor(30, 70, 120), 0.7));
    p.setBrush(QColor(90, 140, 200));
    p.drawEllipse(QRectF(4.5, 1.5, 6, 6));
    p.drawRoundedRect(QRectF(2, 8.5, 11, 7), 3, 3);
    if (question) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(230, 120, 0));
      p.drawEllipse(QRectF(9.5, 0.5, 6.5, 6.5));
      QFont f;
      f.setPixelSize(6);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(9.5, 0.5, 6.5, 6.5), Qt::AlignCenter, QStringLiteral("?"));
    }
  });
}

QImage paperclip(int s)
{
  return drawn(s, [](QPainter& p) {
    p.setPen(QPen(QColor(90, 90, 100), 1.3));
    p.setBrush(Qt::NoBrush);
    QPainterPath c;
    c.moveTo(10, 5);
    c.lineTo(10, 12);
    c.arcTo(QRectF(5, 9.5, 5, 5), 0, -180);
    c.lineTo(5, 3.5);
    c.arcTo(QRectF(5, 1, 4, 4), 180, -180);
    c.lineTo(9, 11);
    p.drawPath(c);
  });
}

QImage pushMark(int s)
{
  return drawn(s, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 50));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QPolygonF bolt;
    bolt << QPointF(9, 2.5) << QPointF(4.5, 9) << QPointF(7.5, 9) << QPointF(6.5, 13.5) << QPointF(11.5, 6.5)
         << QPointF(8.5, 6.5);
    p.setBrush(Qt::white);
    p.drawPolygon(bolt);
  });
}

QImage pointer(int s)
{
  return drawn(s, [](QPainter& p) {
    p.setPen(QPen(QColor(0, 90, 0), 0.7));
    p.setBrush(QColor(40, 170, 60));
    QPolygonF a;
    a << QPointF(2, 5.5) << QPointF(9, 5.5) << QPointF(9, 2) << QPointF(15, 8) << QPointF(9, 14) << QPointF(9, 10.5)
      << QPointF(2, 10.5);
    p.drawPolygon(a);
  });
}

QImage showAllButton()
{
  QImage img = canvas(220, 22);
  paint(img, [](QPainter& p) {
    QLinearGradient g(0, 0, 0, 22);
    g.setColorAt(0, QColor(250, 250, 250));
    g.setColorAt(1, QColor(215, 215, 215));
    p.setPen(QPen(QColor(140, 140, 140), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 219, 21), 4, 4);
    p.setPen(QColor(40, 40, 40));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRectF(6, 0, 212, 22), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8("\u25BC Mostrar todos os andamentos"));
  });
  return img;
}

QImage agendaPicture()
{
  QImage img = canvas(180, 40);
  paint(img, [](QPainter& p) {
    p.drawImage(QRectF(2, 2, 36, 36), calendar(36, true));
    p.setPen(QColor(120, 26, 26));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(46, 0, 134, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Agenda"));
  });
  return img;
}

QImage gradient(int w, int h, QColor top, QColor bottom)
{
  QImage img = canvas(w, h);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(img.rect(), g);
  return img;
}

QImage background()
{
  QImage img = canvas(600, 260, QColor(242, 242, 242));
  paint(img, [](QPainter& p) {
    QLinearGradient g(0, 0, 600, 260);
    g.setColorAt(0, QColor(226, 232, 240));
    g.setColorAt(1, QColor(242, 242, 242));
    p.fillRect(QRectF(0, 0, 600, 260), g);
    p.setPen(QPen(QColor(210, 216, 226), 18));
    p.drawLine(QPointF(-20, 200), QPointF(300, -20));
  });
  return img;
}

}  // namespace

int main(int argc, char** argv)
{
  QGuiApplication app(argc, argv);
  g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(g_dir);

  save(background().convertToFormat(QImage::Format_RGB32), "fundo2018.jpg");
  save(gradient(8, 64, QColor(236, 240, 246), QColor(196, 208, 224)), "header.png");
  save(gradient(8, 32, QColor(250, 250, 190), QColor(225, 225, 0)).convertToFormat(QImage::Format_RGB32),
       "degradeGrayErro.jpg");
  save(warning(24), "warning.png");
  saveGif(gavel(24), "aviso_audiencia.gif");
  {
    QImage t = canvas(8, 8, QColor(255, 255, 255, 150));
    save(t, "transparencia.png");
  }
  save(folder(16), "folder.png");
  saveGif(arrow(24, QColor(60, 120, 200), false), "back.gif");
  save(pencil(16), "pencil.png");
  save(link(32, true), "derivado6.png");
  save(link(32, false), "originario6.png");
  save(documents(32), "icon-documentos.png");
  save(note(32), "icon-anotacao-maior.png");
  save(calendar(32, true), "icon-calendario-maior.png");
  save(clock(16), "icon-clock.png");
  saveGif(person(16, false), "partes_chamada.gif");
  saveGif(envelope(19, 15, false), "email5.gif");
  save(person(16, true), "user-question.png");
  saveGif(arrow(16, QColor(60, 120, 200), true), "volta.gif");
  save(newspaper(16).convertToFormat(QImage::Format_RGB32), "icon-recorte.jpg");
  save(seal(16), "icon-intimacao.png");
  save(envelope(16, 16, false), "email.png");
  save(envelope(16, 16, true), "email_open.png");
  save(paperclip(16), "attach.png");
  save(calendar(16, false), "icon-calendario.png");
  save(pushMark(16), "icon-push.png");
  save(showAllButton(), "icon-mostrar-todos.png");
  save(agendaPicture(), "agenda.png");
  save(pointer(16), "pointer3.png");
  return 0;
}
