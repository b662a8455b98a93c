// The floor of the start-up benchmark: a bare Qt Widgets window of VARNEL's size,
// started the way VARNEL starts, in the same style.
#include <QApplication>
#include <QWidget>

#include "app/app_style.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("bare"));
  SetApplicationStyle();
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.setFixedSize(632, 453);
  window.show();
  return app.exec();
}
