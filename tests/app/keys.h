// Keys as the system delivers them: to the window's focus, through its
// shortcuts and mnemonics, as a user's keyboard does.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

// Qt's own entry for a key of the window system (the one Qt's test library uses).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorep = false,
                                    ushort count = 1);

namespace varnel::testing {

// Presses and lets go of a key in the window of `widget`.
inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* window = widget->window()->windowHandle();
  qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers);
  qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers);
}

// Shows the window and makes it the active one, as a click on it does.
inline bool ActivateWindow(QWidget* window) {
  window->show();
  window->activateWindow();
  for (int i = 0; i < 100 && QApplication::activeWindow() != window; ++i)
    QApplication::processEvents();
  return QApplication::activeWindow() == window;
}

}  // namespace varnel::testing
