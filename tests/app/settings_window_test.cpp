// The settings file through the real window: started with a settings file and
// "-auto", the ZHLT box clicked, the window closed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>

#include "platform/platform.h"
#include "test_window.h"

namespace {

TEST(SettingsWindow, TheFileFillsTheWindowAndTheCloseSavesItWithTheHandMadeSections) {
#ifdef _WIN32
  GTEST_SKIP() << "the settings name POSIX paths, which are relative on Windows";
#endif
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const std::string settings = elsewhere.filePath(QStringLiteral("mine.ini")).toStdString();
  const std::string hand_made =
      "; my tools\r\n[tools]\r\nqcsgName=csg.exe\r\n[ztools]\r\nqcsgName=hlcsg.exe\r\n\r\n";
  // The tools folder exists: "-auto" with the four path fields filled compiles.
  const std::string tools = elsewhere.path().toStdString();
  platform::WriteFileBytes(settings, hand_made + "[files]\r\nmap=/maps/castle.map\r\nbsp=" + tools +
                                         "\r\ntools=" + tools +
                                         "\r\nhalflife=/game/hl\r\n"
                                         "[buttons]\r\nVCTimer=12\r\nqrad=0\r\n");
  TestWindow window({settings, "-auto"});
  const std::string wads = window.ProgramDir() + "VARNEL_WADS.cgf";
  platform::WriteFileBytes(wads, "base.wad\r\n");

  window.form->show();
  // The compile, and any question it asks, comes once the window is on screen,
  // never as a lone box before it.
  EXPECT_TRUE(window.shell.launches.empty());
  for (int i = 0; i < 200 && window.shell.launches.empty(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_TRUE(window.prompts.errors.empty());
  EXPECT_EQ(window.Text("edMAP"), "/maps/castle.map");
  EXPECT_EQ(window.doc().settings().versions.minutes, 12);
  EXPECT_EQ(window.Text("edVCTimer"), "12");
  EXPECT_FALSE(window.Checked("btnQRAD"));
  EXPECT_EQ(window.Items("listWAD"), std::vector<std::string>{"base.wad"});
  EXPECT_EQ(window.doc().settings().tool_names[0], "csg.exe");
  ASSERT_EQ(window.shell.launches.size(), 1u);
  EXPECT_EQ(window.shell.launches[0].file, tools + "/varnel.bat");

  // A click on "ZHLT Support ON" saves, reloads and takes the ZHLT tool names.
  window.W<QAbstractButton>("btnZHLT")->click();
  EXPECT_EQ(window.doc().settings().tool_names[0], "hlcsg.exe");

  window.Type("edCLine", "-dev =1 ");
  window.doc().SetWads({"base.wad", "town.wad"});
  window.form->close();

  EXPECT_TRUE(window.prompts.errors.empty());
  const std::string saved = platform::ReadFileBytes(settings);
  EXPECT_EQ(saved.rfind(hand_made + "[files]\r\nmap=/maps/castle.map\r\n", 0), 0u) << saved;
  for (const char* line :
       {"cline=-dev =1 \r\n", "ZHLT=1\r\n", "VCTimer=12\r\n", "qrad=0\r\n", "[logging]\r\n"}) {
    EXPECT_NE(saved.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(platform::ReadFileBytes(wads), "base.wad\r\ntown.wad\r\n");
}

}  // namespace
