#include "app_icon.h"

#include <QApplication>

QIcon VarnelIcon() {
  QIcon icon;
  for (const char* size : {"48x48", "256x256"})
    icon.addFile(QStringLiteral(":/appicon/%1/varnel.png").arg(QLatin1String(size)));
  return icon;
}

void SetApplicationIcon() {
  QApplication::setWindowIcon(VarnelIcon());
}
