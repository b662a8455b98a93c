// Pictures of the window's tabs and of the folder picker for the documentation.
// Runs only when VARNEL_SCREENSHOT_DIR names the folder to write them to.
#include <gtest/gtest.h>

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include "dialogs/dir.h"
#include "test_window.h"

namespace {

TEST(Screenshots, WindowTabsAndFolderPicker) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR not set";
  TestWindow window;
  TformMain& form = *window.form;
  form.show();
  auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
  const char* kNames[] = {"files", "params-a", "params-b", "bat"};
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    EXPECT_TRUE(form.grab().save(out + QStringLiteral("/tab-") + QString::fromLatin1(kNames[i]) +
                                 QStringLiteral(".png")));
  }
  TformDir picker(&form);
  picker.setDirectory(QStringLiteral("/usr/share"));
  picker.show();
  EXPECT_TRUE(picker.grab().save(out + QStringLiteral("/folder-picker.png")));
}

}  // namespace
