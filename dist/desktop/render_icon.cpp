// SPDX-License-Identifier: GPL-3.0-or-later
// Renders one of our SVG icons as a square PNG at build time:
//   lockwren_render_icon <icon.svg> <pixels> <out.png>
// Our icons are shapes only (no text), so no application object or
// display is needed.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <icon.svg> <pixels> <out.png>\n", argv[0]);
    return 2;
  }
  bool ok = false;
  const int size = QByteArray(argv[2]).toInt(&ok);
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!ok || size <= 0 || size > 1024 || !svg.isValid()) {
    std::fprintf(stderr, "%s: cannot render %s at %s pixels\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
  }
  const QString out = QString::fromLocal8Bit(argv[3]);
  QDir().mkpath(QFileInfo(out).absolutePath());
  if (!image.save(out, "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
    return 1;
  }
  return 0;
}
