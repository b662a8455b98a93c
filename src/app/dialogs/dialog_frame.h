// The frame the program's own dialogs share: a fixed client size, only the
// system menu and the close box, above other windows, centred on the screen.
#pragma once

#include <QDialog>
#include <QString>

void SetUpDialogFrame(QDialog* dialog, const char* object_name, const QString& title, int width,
                      int height);
