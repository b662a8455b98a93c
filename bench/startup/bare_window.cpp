// The floor of the start-up benchmark: a bare Qt Widgets window of VARNEL's size,
// started the way VARNEL starts.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("bare"));
  QApplication::setStyle(QStringLiteral("Fusion"));
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.setFixedSize(632, 453);
  window.show();
  return app.exec();
}
