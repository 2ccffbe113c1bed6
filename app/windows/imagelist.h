// The main window's pictures: one icon per toolbar button, the update
// button's states (16 robot ready, 17-21 the starting animation, 22 check
// point, 15 robot failed) and the program's logo, drawn here so it scales
// to the splash and to the window icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace app {

class ImageList {
public:
  // The icon of a toolbar button (null icon when it has none).
  static QIcon command(const QString& buttonName);
  // The update button's picture for an image index.
  static QIcon consulta(int imageIndex);
  // The logo, `size` pixels square.
  static QPixmap logo(int size);
};

}  // namespace app
