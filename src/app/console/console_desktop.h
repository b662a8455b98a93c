// The console's desktop calls on Qt: the notification goes to the desktop's
// notification service on Linux (over D-Bus, where one runs) and to a tray
// message elsewhere; the taskbar's progress is the Windows taskbar button's
// (ITaskbarList3: Qt 6 has no Windows extras); the alert is QApplication::alert.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/interfaces.h"

class QSystemTrayIcon;

class QtConsoleDesktop : public varnel::ConsoleDesktop {
 public:
  explicit QtConsoleDesktop(QWidget* window);
  ~QtConsoleDesktop() override;
  QtConsoleDesktop(const QtConsoleDesktop&) = delete;
  QtConsoleDesktop& operator=(const QtConsoleDesktop&) = delete;

  void Notify(const std::string& title, const std::string& text) override;
  void Alert() override;
  bool ShowProgress(std::optional<int> percent) override;

 private:
  bool NotifyService(const QString& title, const QString& text);
  QPointer<QWidget> window_;
  QSystemTrayIcon* tray_ = nullptr;
  struct Taskbar;
  std::unique_ptr<Taskbar> taskbar_;
};
