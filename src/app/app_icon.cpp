#include "app/app_icon.h"

#include <QApplication>
#include <QPixmap>

namespace {
// The 48-pixel picture only: a window icon is drawn small, and the icon is read
// at every start, where decoding the 256-pixel picture too cost a tenth of the
// time to the window on screen. The menu takes the installed icon theme's files.
const char kPicture[] = ":/appicon/48x48/varnel.png";
}  // namespace

QIcon VarnelIcon() {
  return QIcon(QString::fromLatin1(kPicture));
}

void SetApplicationIcon() {
  QApplication::setWindowIcon(VarnelIcon());
}

std::future<QImage> ReadIconLater() {
  // Reading a picture looks through Qt's picture format plug-ins first, which
  // is most of its cost; a QImage may be read on any thread. Named as a PNG, it
  // is read by Qt's own reader without loading every image plugin to ask.
  return std::async(std::launch::async,
                    [] { return QImage(QString::fromLatin1(kPicture), "PNG"); });
}

void SetApplicationIcon(std::future<QImage> picture) {
  const QImage image = picture.get();
  QApplication::setWindowIcon(image.isNull() ? VarnelIcon() : QIcon(QPixmap::fromImage(image)));
}
