// The GUI tests run with a QApplication on the offscreen platform, unless
// another is named (pictures of the window as Windows draws it, say).
#include <gtest/gtest.h>

#include <QApplication>

#include "app/app_style.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetApplicationStyle();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
