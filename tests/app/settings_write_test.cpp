// The settings file is written a short quiet after a change, as closing
// writes it, so that varnel-cli sees what the window was set to; a write that
// fails is said once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "app/settings_env.h"
#include "platform/platform.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"
#include "test_window.h"

namespace {

using varnel::LevelField;
using varnel::testing::FakeTimer;
using varnel::testing::SettingsEnv;
using varnel::testing::TempDir;

TEST(SettingsWrite, AChangeIsWrittenAfterAQuietAsClosingWritesIt) {
  TempDir dir;
  SettingsEnv env(dir);
  FakeTimer quiet;
  env.doc.WriteSettingsOnChange(quiet);
  EXPECT_FALSE(quiet.enabled);
  EXPECT_EQ(quiet.interval, varnel::kSettingsQuietMilliseconds);

  env.doc.SetText(LevelField::ToolsFolder, dir.path() + "tools");
  env.doc.SetFlag(LevelField::Zhlt, true);
  EXPECT_TRUE(quiet.enabled);
  EXPECT_EQ(quiet.starts, 2) << "each change starts the quiet anew";
  EXPECT_FALSE(platform::FileExists(env.doc.settings_path()));

  env.doc.SettingsQuietOver();
  EXPECT_FALSE(quiet.enabled);
  const std::string written = dir.Read("varnel.ini");
  varnel::SaveSettings(dir.path() + "closed.ini", dir.path(), env.doc.settings());
  EXPECT_EQ(written, dir.Read("closed.ini"));
  EXPECT_NE(written.find("tools"), std::string::npos);

  // A tick with no change pending writes nothing.
  platform::DeleteFile(env.doc.settings_path());
  env.doc.SettingsQuietOver();
  EXPECT_FALSE(platform::FileExists(env.doc.settings_path()));
  // Values set to what they are change nothing.
  env.doc.SetFlag(LevelField::Zhlt, true);
  EXPECT_FALSE(quiet.enabled);
}

TEST(SettingsWrite, AWriteThatFailsIsSaidOnceUntilOneSucceeds) {
  TempDir dir;
  dir.Write("blocked", "a file where the settings' folder should be");
  SettingsEnv env(dir);
  env.doc.UseFiles(dir.path(), dir / "blocked/varnel.ini");
  FakeTimer quiet;
  env.doc.WriteSettingsOnChange(quiet);
  for (const char* map : {"a.map", "b.map", "c.map"}) {
    env.doc.SetText(LevelField::Map, map);
    env.doc.SettingsQuietOver();
  }
  ASSERT_EQ(env.prompts.errors.size(), 1u);
  EXPECT_NE(env.prompts.errors[0].find("varnel.ini"), std::string::npos) << env.prompts.errors[0];

  env.doc.UseFiles(dir.path(), dir / "varnel.ini");
  env.doc.SetText(LevelField::Map, "d.map");
  env.doc.SettingsQuietOver();
  EXPECT_TRUE(platform::FileExists(dir / "varnel.ini"));
  env.doc.UseFiles(dir.path(), dir / "blocked/varnel.ini");
  env.doc.SetText(LevelField::Map, "e.map");
  env.doc.SettingsQuietOver();
  EXPECT_EQ(env.prompts.errors.size(), 2u) << "a failure after a good write is said again";
}

// The window: what the user types is in the settings file for varnel-cli
// once the quiet is over, before the window closes.
TEST(SettingsWrite, TheWindowWritesWhatTheUserTypes) {
  TestWindow window;
  window.form->show();
  window.Type("edTools", "/opt/halflife/tools");
  auto* quiet = window.form->findChild<QTimer*>(QStringLiteral("timerSettings"));
  ASSERT_NE(quiet, nullptr);
  ASSERT_TRUE(quiet->isActive());
  quiet->start(0);  // the quiet over at once
  for (int i = 0; i < 100 && quiet->isActive(); ++i) QApplication::processEvents();
  EXPECT_FALSE(quiet->isActive());
  const std::string ini = platform::ReadFileBytes(window.ProgramDir() + "varnel.ini");
  EXPECT_NE(ini.find("/opt/halflife/tools"), std::string::npos) << ini;
  EXPECT_TRUE(window.prompts.errors.empty());
}

}  // namespace
