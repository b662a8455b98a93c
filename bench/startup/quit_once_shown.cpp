// Linked into a program, ends it once its first window is on screen: the first
// paint of a window prints "shown" to standard output, then, with the window at
// rest, "rss <kB>" (the resident memory of the process), and the program quits.
// Nothing in the program itself changes: the filter is put in place as soon as
// the application object exists.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// psapi.h relies on the types windows.h declares: it comes second.
#include <psapi.h>
#endif
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

// The resident set of this process in kB: on Windows its working set, elsewhere
// from /proc/self/status.
long ResidentKb() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return static_cast<long>(counters.WorkingSetSize / 1024);
#endif
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return -1;
}

class QuitOnceShown : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!shown_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      shown_ = true;
      // Queued: runs once this paint has reached the screen.
      QTimer::singleShot(0, this, [] {
        // Under callgrind, the instructions until now are written out on their
        // own: a count of the start-up that does not vary with the machine's load.
        CALLGRIND_DUMP_STATS_AT("shown");
        std::printf("shown\n");
        std::fflush(stdout);
      });
      // At rest: the start-up's queued work done, nothing left to draw.
      QTimer::singleShot(300, this, [] {
        std::printf("rss %ld\n", ResidentKb());
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool shown_ = false;
};

void InstallQuitOnceShown() {
  qApp->installEventFilter(new QuitOnceShown);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitOnceShown)
