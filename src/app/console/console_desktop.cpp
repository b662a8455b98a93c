#include "app/console/console_desktop.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/qt_text.h"

#ifdef VARNEL_HAS_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>
#endif

#ifdef _WIN32
#include <shobjidl.h>
#include <windows.h>
#endif

namespace {

constexpr int kMessageMs = 10000;  // how long a tray message stays

}  // namespace

#ifdef _WIN32
// The window's taskbar button, made on first use; nothing where the shell has none.
struct QtConsoleDesktop::Taskbar {
  ITaskbarList3* list = nullptr;
  Taskbar() {
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&list))))
      list = nullptr;
    if (list && FAILED(list->HrInit())) {
      list->Release();
      list = nullptr;
    }
  }
  ~Taskbar() {
    if (list) list->Release();
  }
  Taskbar(const Taskbar&) = delete;
  Taskbar& operator=(const Taskbar&) = delete;
  bool Show(QWidget* window, std::optional<int> percent) {
    if (!list || !window) return false;
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    if (!percent) return SUCCEEDED(list->SetProgressState(hwnd, TBPF_NOPROGRESS));
    list->SetProgressState(hwnd, TBPF_NORMAL);
    return SUCCEEDED(list->SetProgressValue(hwnd, ULONGLONG(*percent), 100));
  }
};
#else
struct QtConsoleDesktop::Taskbar {
  bool Show(QWidget*, std::optional<int>) { return false; }
};
#endif

QtConsoleDesktop::QtConsoleDesktop(QWidget* window) : window_(window) {}

QtConsoleDesktop::~QtConsoleDesktop() = default;

bool QtConsoleDesktop::NotifyService(const QString& title, const QString& text) {
#ifdef VARNEL_HAS_DBUS
  // The freedesktop notification service, when the session has one running.
  static const QString kService = QStringLiteral("org.freedesktop.Notifications");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService))
    return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                     kService, QStringLiteral("Notify"));
  call << QStringLiteral("VARNEL") << 0u << QStringLiteral("varnel") << title << text
       << QStringList() << QVariantMap() << -1;
  return bus.send(call);
#else
  Q_UNUSED(title);
  Q_UNUSED(text);
  return false;
#endif
}

void QtConsoleDesktop::Notify(const std::string& title, const std::string& text) {
  if (NotifyService(ToQ(title), ToQ(text))) return;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  // A tray icon of its own, shown for the message and taken off after it.
  if (!tray_) tray_ = new QSystemTrayIcon(QApplication::windowIcon(), window_);
  tray_->show();
  tray_->showMessage(ToQ(title), ToQ(text), QSystemTrayIcon::Information, kMessageMs);
  QTimer::singleShot(kMessageMs, tray_, &QSystemTrayIcon::hide);
}

void QtConsoleDesktop::Alert() {
  if (window_) QApplication::alert(window_);
}

bool QtConsoleDesktop::ShowProgress(std::optional<int> percent) {
  if (!taskbar_) taskbar_ = std::make_unique<Taskbar>();
  return taskbar_->Show(window_, percent);
}
