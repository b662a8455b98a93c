// Game folders and library lists another user may not read: each is told, and
// every game that can be seen is still found.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "games/game_finder.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace varnel::testing {
namespace {

TEST(GameFinderPosix, UnreadableFilesAndFoldersAreToldAndTheRestFound) {
  TempDir dir;
  namespace fs = std::filesystem;
  dir.Write("Steam/steamapps/libraryfolders.vdf", "\"libraryfolders\" { }");
  const std::string hl = "Steam/steamapps/common/Half-Life/";
  dir.Write(hl + "hl_linux", "");
  dir.Write(hl + "valve/liblist.gam", "game \"Half-Life\"");
  dir.Write(hl + "secret/liblist.gam", "game \"Secret\"");
  dir.Write("Locked/Game/hl_linux", "");
  // Readable to all but what is locked: the list, a liblist.gam, a folder.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
  fs::permissions(dir.path(), fs::perms(0755));
  fs::permissions(dir / "Steam/steamapps/libraryfolders.vdf", fs::perms(0600));
  fs::permissions(dir / (hl + "secret/liblist.gam"), fs::perms(0600));
  fs::permissions(dir / "Locked", fs::perms(0711));

  const std::optional<std::string> seen = RunInChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
      return std::string("could not become nobody");
    const games::FoundGames found =
        games::FindGames({{dir / "Steam"}, {dir / "Locked"}}, games::GameSystem::Posix);
    std::string text;
    for (const games::FoundGame& game : found.games) text += game.Label() + "\n";
    for (const std::string& problem : found.problems) text += "! " + problem + "\n";
    return text;
  });
  ASSERT_TRUE(seen);
  if (*seen == "could not become nobody") GTEST_SKIP() << *seen;
  // The Steam folder is a library itself: its Half-Life is read before its list.
  EXPECT_EQ(*seen, "Half-Life\nsecret (secret)\n! Cannot open file " +
                       (dir / (hl + "secret/liblist.gam")) + "\n! Cannot open file " +
                       (dir / "Steam/steamapps/libraryfolders.vdf") +
                       "\n! cannot read the folder " + (dir / "Locked") + ": Permission denied\n");
}

}  // namespace
}  // namespace varnel::testing
