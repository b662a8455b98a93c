// VARNEL's icon: from its own resource, shown by the main window, both dialogs
// and the compile console.
#include "app_icon.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "console/console_window.h"
#include "dialogs/dir.h"
#include "dialogs/setname.h"
#include "test_window.h"

namespace {

bool HasBothSizes(const QIcon& icon) {
  const QList<QSize> sizes = icon.availableSizes();
  return sizes.contains(QSize(48, 48)) && sizes.contains(QSize(256, 256));
}

TEST(AppIcon, EveryWindowShowsVarnelsIcon) {
  ASSERT_TRUE(HasBothSizes(VarnelIcon())) << "the appicon resource is linked in";
  const QIcon before = QApplication::windowIcon();
  SetApplicationIcon();

  TestWindow window;
  TformDir picker(window.form.get());
  TformSetName name(window.form.get());
  ConsoleWindow console("/nonexistent/run.bat");
  const std::pair<const char*, QWidget*> kWindows[] = {
      {"main window", window.form.get()},
      {"folder picker", &picker},
      {"name dialog", &name},
      {"compile console", &console},
  };
  for (const auto& [what, widget] : kWindows) {
    EXPECT_TRUE(HasBothSizes(widget->windowIcon())) << what;
  }
  QApplication::setWindowIcon(before);
}

}  // namespace
