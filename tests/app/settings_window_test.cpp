// The settings file through the real window: started with a settings file and
// "-auto", the ZHLT box clicked, the window closed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>

#include "formmain.h"
#include "platform/platform.h"
#include "support/fake_env.h"
#include "widget_controls.h"

namespace {

TEST(SettingsWindow, TheFileFillsTheWindowAndTheCloseSavesItWithTheHandMadeSections) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString() + "/";
  const std::string settings = folder + "mine.ini";
  const std::string hand_made =
      "; my tools\r\n[tools]\r\nqcsgName=csg.exe\r\n[ztools]\r\nqcsgName=hlcsg.exe\r\n\r\n";
  platform::WriteFileBytes(settings, hand_made +
                                         "[files]\r\nmap=/maps/castle.map\r\nbsp=/maps/out\r\n"
                                         "tools=/tools\r\nhalflife=/game/hl\r\n"
                                         "[buttons]\r\nVCTimer=12\r\nqrad=0\r\n");
  platform::WriteFileBytes(folder + "VARNEL_WADS.cgf", "base.wad\r\n");

  varnel::testing::FakePrompts prompts;
  varnel::testing::FakeDialogs dialogs;
  varnel::testing::FakeShell shell;
  FormHosts hosts{&prompts, &dialogs, &shell};
  TformMain form({folder + "varnel", settings, "-auto"}, hosts);
  form.show();
  auto& ui = form.controls();
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ(ui.Text("edMAP"), "/maps/castle.map");
  EXPECT_EQ(ui.Position("udVCTimer"), 12);
  EXPECT_EQ(ui.Text("edVCTimer"), "12");
  EXPECT_FALSE(ui.Down("btnQRAD"));
  EXPECT_EQ(ui.Items("listWAD"), std::vector<std::string>{"base.wad"});
  EXPECT_EQ(form.logic().ToolNames[0], "csg.exe");

  // A click on "ZHLT Support ON" saves, reloads and takes the ZHLT tool names.
  form.findChild<QAbstractButton*>(QStringLiteral("btnZHLT"))->click();
  EXPECT_EQ(form.logic().ToolNames[0], "hlcsg.exe");

  ui.SetText("edCLine", "-dev =1 ");
  ui.SetItems("listWAD", {"base.wad", "town.wad"});
  form.close();

  EXPECT_TRUE(prompts.errors.empty());
  const std::string saved = platform::ReadFileBytes(settings);
  EXPECT_EQ(saved.rfind(hand_made + "[files]\r\nmap=/maps/castle.map\r\n", 0), 0u) << saved;
  for (const char* line :
       {"cline=-dev =1 \r\n", "ZHLT=1\r\n", "VCTimer=12\r\n", "qrad=0\r\n", "[logging]\r\n"}) {
    EXPECT_NE(saved.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(platform::ReadFileBytes(folder + "VARNEL_WADS.cgf"), "base.wad\r\ntown.wad\r\n");
}

}  // namespace
