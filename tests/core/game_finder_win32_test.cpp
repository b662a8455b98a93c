// Games found where Steam's own registry value names its folder: all lower
// case with forward slashes, as Steam writes it, while its library list names
// the same folder in the disk's case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "games/game_finder.h"
#include "platform/platform.h"
#include "support/fake_steam.h"
#include "support/temp_dir.h"

namespace varnel::testing {
namespace {

// Turns C:\Games\Steam into c:/games/steam. Only the letters A to Z change; other bytes stay as
// they are.
std::string SteamSpelling(std::string path) {
  std::transform(path.begin(), path.end(), path.begin(), [](char c) {
    if (c == '\\') return '/';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return path;
}

TEST(GameFinderWin32, EachGameOnceInTheDisksCaseWhateverSteamsValueSays) {
  TempDir dir;
  const std::string steam = dir / "Program Files (x86)/Steam";
  WriteHalfLife(dir, "Program Files (x86)/Steam",
                {{"valve", "game \"Half-Life\""}, {"mymod", "game \"My Mod\""}});
  dir.Write("Program Files (x86)/Steam/steamapps/libraryfolders.vdf",
            "\"libraryfolders\" { \"0\" { \"path\" \"" + KeyValueEscaped(steam) + "\" } }");

  // One folder arrives in two spellings, lower case from the caller and the disk's case from the
  // list. Taken as two libraries it would give four games instead of two.
  const games::FoundGames found = games::FindGames({{SteamSpelling(steam)}, {}});
  EXPECT_TRUE(found.problems.empty());
  ASSERT_EQ(found.games.size(), 2u);
  const std::string game = steam + "\\steamapps\\common\\Half-Life";
  EXPECT_EQ(found.games[0].Label(), "Half-Life");
  EXPECT_EQ(found.games[1].Label(), "My Mod (mymod)");
  // These are plain string comparisons, so one lower-case letter or forward slash left over from
  // the caller's spelling fails them.
  for (const games::FoundGame& g : found.games) {
    EXPECT_EQ(g.game_folder, game);
    EXPECT_EQ(g.program, game + "\\hl.exe");
    EXPECT_EQ(g.found_in, steam);
  }
  EXPECT_EQ(found.games[1].maps, game + "\\mymod\\maps");
}

TEST(GameFinderWin32, DiskCaseKeepsWhatIsNotThere) {
  TempDir dir;
  const std::string steam = dir / "Program Files (x86)/Steam";
  // The folder has to exist, since its true case can only come from the disk.
  std::filesystem::create_directories(steam);
  EXPECT_EQ(platform::DiskCase(SteamSpelling(steam)), steam);
  // The missing part is added after the lower-casing, so its capital T shows that the case is kept
  // while the slashes still turn.
  EXPECT_EQ(platform::DiskCase(SteamSpelling(steam) + "/not/There"), steam + "\\not\\There");
  EXPECT_EQ(platform::DiskCase(SteamSpelling(steam) + "/"), steam + "\\");
}

}  // namespace
}  // namespace varnel::testing
