// The game's installs in the window: the Half-Life field's picker, the choice
// filling the game, the BSP folder and the command line, and the first run's
// one-line offer.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "app/fake_env.h"
#include "platform/platform.h"
#include "support/fake_steam.h"
#include "support/temp_dir.h"
#include "test_window.h"

namespace {

using varnel::LevelField;
using varnel::testing::FakeEnv;
using varnel::testing::Native;
using varnel::testing::TempDir;

// A Steam folder whose library holds Half-Life with Opposing Force and a mod
// of the user's whose maps folder is not made yet.
struct FakeSteam {
  FakeSteam() {
    dir.Write("Steam/steamapps/libraryfolders.vdf",
              "\"libraryfolders\" { \"0\" { \"path\" \"" +
                  varnel::testing::KeyValueEscaped(dir / "Steam") + "\" } }");
    varnel::testing::WriteHalfLife(dir, "Steam",
                                   {{"valve", "game \"Half-Life\"\n"},
                                    {"gearbox", "game \"Opposing Force\"\n"},
                                    {"mymod", "game \"My Mod\"\n"}});
    dir.Write("Steam/steamapps/common/Half-Life/valve/maps/c0a0.bsp", "");
    dir.Write("Steam/steamapps/common/Half-Life/gearbox/maps/of0a0.bsp", "");
  }
  varnel::games::GamePlaces Places() const { return {{dir / "Steam"}, {}}; }
  std::string Game(const std::string& name) const {
    return dir / ("Steam/steamapps/common/Half-Life/" + name);
  }
  std::string Program() const {
#ifdef _WIN32
    return Game("hl.exe");
#else
    return Game("hl_linux");
#endif
  }
  TempDir dir;
};

TEST(GameChoice, FillsProgramMapsFolderAndGameAndAsksBeforeMakingTheMapsFolder) {
  FakeSteam steam;
  FakeEnv env;
  env.doc.SetGamePlaces(steam.Places());
  env.doc.SetText(LevelField::CommandLine, "-dev");
  const auto& found = env.doc.FindGames();
  ASSERT_EQ(found.games.size(), 3u);

  struct Case {
    std::string label;
    bool create;  // the answer to the question, when one is asked
    std::string cline;
    bool asked, made;
  } const kCases[] = {
      {"Opposing Force (gearbox)", true, "-game gearbox -dev", false, true},
      {"My Mod (mymod)", false, "-game mymod -dev", true, false},
      {"My Mod (mymod)", true, "-game mymod -dev", true, true},
      {"Half-Life", true, "-dev", false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label + (c.create ? ", create" : ", not now"));
    env.prompts.questions.clear();
    env.prompts.answers = {c.create};
    const auto game = std::find_if(found.games.begin(), found.games.end(),
                                   [&c](const auto& g) { return g.Label() == c.label; });
    ASSERT_NE(game, found.games.end());
    env.doc.UseGame(*game);
    EXPECT_EQ(env.doc.settings().game, steam.Program());
    EXPECT_EQ(env.doc.settings().bsp_folder, steam.Game(game->mod + "/maps"));
    EXPECT_EQ(env.doc.settings().command_line, c.cline);
    EXPECT_EQ(env.prompts.questions.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(platform::DirectoryExists(game->maps), c.made);
  }
}

TEST(FirstRun, OffersTheFoundGameThenTheToolsAndWritesNothingUntilTaken) {
  FakeSteam steam;
  TempDir dir;
  steam.dir.Write("Steam/steamapps/common/Half-Life/valve/liblist.gam", "");
  for (const char* tool : {"hlcsg", "hlbsp", "hlvis", "hlrad"})
    dir.Write(std::string("level/") + tool + ".exe", "MZ");
  dir.Write("level/arena.map", "{}");
  FakeEnv env;
  env.doc.SetGamePlaces(steam.Places());
  const std::string settings = dir / "varnel.ini";
  env.doc.SetText(LevelField::Map, dir / "level/arena.map");  // as a --set would
  env.doc.Open({dir / "varnel", settings});

  ASSERT_TRUE(env.doc.first_run_offer());
  EXPECT_EQ(
      env.doc.first_run_offer()->text,
      "Half-Life found in " + steam.Game("").substr(0, steam.Game("").size() - 1) + " — use it");
  EXPECT_TRUE(env.doc.settings().game.empty());
  EXPECT_FALSE(platform::FileExists(settings));

  env.doc.TakeFirstRunOffer();
  EXPECT_EQ(env.doc.settings().game, steam.Program());
  EXPECT_EQ(env.doc.settings().bsp_folder, steam.Game("valve/maps"));
  ASSERT_TRUE(env.doc.first_run_offer());
  const std::string tools = dir / "level";
  EXPECT_EQ(env.doc.first_run_offer()->text, "Compile tools found in " + tools + " — use them");
  env.doc.DismissFirstRunOffer();
  EXPECT_FALSE(env.doc.first_run_offer());
  EXPECT_TRUE(env.doc.settings().tools_folder.empty());
  EXPECT_FALSE(platform::FileExists(settings));
}

// Tools kept beside the level editor (the program the system opens .rmf
// files with), in its folder or its tools folder, are offered too.
TEST(FirstRun, OffersTheToolsBesideTheLevelEditor) {
  TempDir dir;
  for (const char* tool : {"hlcsg", "hlbsp", "hlvis", "hlrad"})
    dir.Write(std::string("J.A.C.K/tools/") + tool + ".exe", "MZ");
  FakeEnv env;
  env.doc.SetEditorPrograms({dir.Write("J.A.C.K/jack.exe", "MZ")});
  env.doc.Open({dir / "varnel", dir / "varnel.ini"});
  ASSERT_TRUE(env.doc.first_run_offer());
  EXPECT_EQ(env.doc.first_run_offer()->text,
            "Compile tools found in " + dir / "J.A.C.K/tools" + " — use them");
  env.doc.TakeFirstRunOffer();
  EXPECT_EQ(env.doc.settings().tools_folder, dir / "J.A.C.K/tools");
}

// A later start offers the game while the game field is empty, never the
// tools again, and nothing once a game is set.
TEST(FirstRun, ALaterStartOffersTheGameOnlyWhileNoneIsSet) {
  FakeSteam steam;
  TempDir dir;
  for (const char* tool : {"hlcsg", "hlbsp", "hlvis", "hlrad"})
    dir.Write(std::string("varnel/") + tool + ".exe", "MZ");
  {
    FakeEnv env;
    env.doc.SetGamePlaces(steam.Places());
    env.doc.Open({dir / "varnel/varnel", dir.Write("varnel.ini", "[files]\r\n")});
    ASSERT_TRUE(env.doc.first_run_offer());
    EXPECT_TRUE(env.doc.first_run_offer()->game);
    env.doc.DismissFirstRunOffer();
    EXPECT_FALSE(env.doc.first_run_offer());
  }
  FakeEnv env;
  env.doc.SetGamePlaces(steam.Places());
  env.doc.Open({dir / "varnel/varnel",
                dir.Write("set.ini", "[files]\r\nhalflife=" + steam.Program() + "\r\n")});
  EXPECT_FALSE(env.doc.first_run_offer());
}

// The window: the picker's menu lists the games by name, and a choice fills
// the three fields; the first run's line stands in the banner's place.
TEST(GamePicker, MenuChoiceFillsTheFieldsAndTheFirstRunLineTakesTheGame) {
  FakeSteam steam;
  TestWindow window;
  window.doc().SetGamePlaces(steam.Places());
  window.form->show();

  QWidget* line = window.W("pnlFirstRun");
  EXPECT_TRUE(line->isVisible());
  EXPECT_FALSE(window.W("pnlLogo")->isVisible());
  auto* take = window.W<QToolButton>("btnFirstRun");
  EXPECT_TRUE(take->toolTip().startsWith(QStringLiteral("Half-Life found in ")));
  EXPECT_TRUE(take->toolTip().endsWith(QStringLiteral(" — use it")));
  EXPECT_LE(take->fontMetrics().horizontalAdvance(take->text()), take->width());
  // However long the folder, the words stay whole and the folder's end shows.
  EXPECT_TRUE(take->text().startsWith(QStringLiteral("Half-Life found in ")));
  EXPECT_TRUE(take->text().endsWith(QStringLiteral("Half-Life — use it")));

  auto* menu = window.W<QMenu>("menuGames");
  window.Click("btnHalfLifeExe");
  EXPECT_TRUE(menu->isVisible());
  QStringList labels;
  for (QAction* action : menu->actions()) labels << action->text();
  EXPECT_EQ(labels, (QStringList{QStringLiteral("Half-Life"), QStringLiteral("My Mod (mymod)"),
                                 QStringLiteral("Opposing Force (gearbox)"), QString(),
                                 QStringLiteral("Browse for the Game's Program..."),
                                 QStringLiteral("Add a Game Folder...")}));
  menu->actions()[2]->trigger();
  menu->hide();
  EXPECT_EQ(window.Text("edHalfLife"), steam.Program());
  EXPECT_EQ(window.Text("edBSP"), steam.Game("gearbox/maps"));
  EXPECT_EQ(window.Text("edCLine"), "-game gearbox");

  // The game field is filled: the offer goes, the banner is back.
  take->click();
  EXPECT_EQ(window.Text("edBSP"), steam.Game("valve/maps"));
  EXPECT_EQ(window.Text("edCLine"), "");
  EXPECT_FALSE(line->isVisible());
  EXPECT_TRUE(window.W("pnlLogo")->isVisible());

  // Browsing is still there, through the menu.
  window.dialogs.answers = {std::nullopt};
  menu->actions()[4]->trigger();
  ASSERT_EQ(window.dialogs.calls.size(), 1u);
  EXPECT_EQ(window.dialogs.calls[0].title, "Select Half-Life EXE File");
}

}  // namespace
