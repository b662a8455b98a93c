// Game folders and library lists another user may not read: each is told, and
// every game that can be seen is still found.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// A library list that is no file (a pipe, which would block a reader, a device,
// a folder) and folders that are loops of links are told, never waited on, and
// the games that can be seen are still found.
TEST(GameFinderPosix, ListsThatAreNoFileAndLoopsOfLinksAreTold) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const std::string& list)> make;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"pipe", [](const std::string& list) { ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0); },
       "not a file"},
      {"device", [](const std::string& list) { fs::create_symlink("/dev/zero", list); },
       "not a file"},
      {"folder", [](const std::string& list) { fs::create_directory(list); }, "not a file"},
      {"loop", [](const std::string& list) { fs::create_symlink(list, list); },
       "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("Steam/steamapps/common/Half-Life/hl_linux", "");
    dir.Write("Steam/steamapps/common/Half-Life/valve/liblist.gam", "game \"Half-Life\"");
    const std::string list = dir / "Steam/steamapps/libraryfolders.vdf";
    c.make(list);
    const games::FoundGames found =
        games::FindGames({{dir / "Steam"}, {}}, games::GameSystem::Posix);
    ASSERT_EQ(found.games.size(), 1u);
    ASSERT_EQ(found.problems.size(), 1u);
    EXPECT_EQ(found.problems[0], "cannot read " + list + ": " + c.why);
  }

  // A library the list names that is a loop of links, and one whose drive is
  // gone (Steam keeps those in its list): the first is told, the second not.
  TempDir dir;
  const std::string loop = dir / "Loop", gone = dir / "Gone";
  fs::create_directory_symlink(loop, loop);
  dir.Write("Steam/steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"1\" { \"path\" \"" +
                                                      loop + "\" } \"2\" { \"path\" \"" + gone +
                                                      "\" } }");
  // A user's game folder that is a loop says why, not that it is missing.
  const std::string user = dir / "Games";
  fs::create_directory_symlink(user, user);
  const games::FoundGames found =
      games::FindGames({{dir / "Steam"}, {user}}, games::GameSystem::Posix);
  EXPECT_TRUE(found.games.empty());
  EXPECT_EQ(found.problems, (std::vector<std::string>{
                                "cannot read " + loop + ": Too many levels of symbolic links",
                                "cannot read " + user + ": Too many levels of symbolic links"}));
}

}  // namespace
}  // namespace varnel::testing
