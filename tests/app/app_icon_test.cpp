// VARNEL's icon: from its own resource, shown by the main window, both dialogs
// and the compile console.
#include "app/app_icon.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "app/console/console_window.h"
#include "app/dialogs/dir.h"
#include "app/dialogs/setname.h"
#include "test_window.h"

namespace {

// VARNEL's picture, at the size a window icon is drawn.
bool IsVarnelsIcon(const QIcon& icon) {
  return icon.availableSizes() == QList<QSize>{QSize(48, 48)};
}

TEST(AppIcon, EveryWindowShowsVarnelsIcon) {
  ASSERT_TRUE(IsVarnelsIcon(VarnelIcon())) << "the appicon resource is linked in";
  const QIcon before = QApplication::windowIcon();
  SetApplicationIcon();

  TestWindow window;
  FolderPicker picker(window.form.get());
  PresetNameDialog name(window.form.get());
  ConsoleWindow console("/nonexistent/run.bat");
  const std::pair<const char*, QWidget*> kWindows[] = {
      {"main window", window.form.get()},
      {"folder picker", &picker},
      {"name dialog", &name},
      {"compile console", &console},
  };
  for (const auto& [what, widget] : kWindows) {
    EXPECT_TRUE(IsVarnelsIcon(widget->windowIcon())) << what;
  }
  QApplication::setWindowIcon(before);
}

}  // namespace
