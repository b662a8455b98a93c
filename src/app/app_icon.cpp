#include "app_icon.h"

#include <QApplication>

// The 48-pixel picture only: a window icon is drawn small, and the icon is read
// at every start, where decoding the 256-pixel picture too cost a tenth of the
// time to the window on screen. The menu takes the installed icon theme's files.
QIcon VarnelIcon() {
  return QIcon(QStringLiteral(":/appicon/48x48/varnel.png"));
}

void SetApplicationIcon() {
  QApplication::setWindowIcon(VarnelIcon());
}
