// The look of VARNEL's windows, the same in each of its programs.
#pragma once

#include <QApplication>

// Qt's "Windows" style: the classic look of the Windows program VARNEL is, the
// same on every system, and quick to draw. Its flat bevels take a tenth of the
// drawing that Fusion's shaded buttons take on the first picture of the window.
inline void SetApplicationStyle() {
  QApplication::setStyle(QStringLiteral("Windows"));
}
