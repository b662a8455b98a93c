#include "app/dialogs/dialog_frame.h"

#include <QGuiApplication>
#include <QScreen>

void SetUpDialogFrame(QDialog* dialog, const char* object_name, const QString& title, int width,
                      int height) {
  dialog->setObjectName(QString::fromLatin1(object_name));
  dialog->setWindowTitle(title);
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint);
  dialog->setFixedSize(width, height);
  QFont font = dialog->font();
  font.setPixelSize(11);  // the 8 pt face the dialogs are laid out for
  dialog->setFont(font);
  // Centred on the screen, not on the window that opened it; a dialog that has
  // been moved keeps its place when shown.
  QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    QRect frame(QPoint(), dialog->size());
    frame.moveCenter(screen->availableGeometry().center());
    dialog->move(frame.topLeft());
  }
}
