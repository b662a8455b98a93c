// Steam's list of its libraries (steamapps/libraryfolders.vdf under Steam's
// folder) and the game files that name a Half-Life game or mod (liblist.gam).
// Both are read from any bytes without fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel::games {

struct LibraryList {
  std::vector<std::string> folders;  // each library's folder, as the file names it
  std::string problem;               // "" when the file was read whole
};

// The library folders the text names: the "path" of each numbered block, or,
// in the older form, the numbered keys' values themselves.
LibraryList ReadLibraryFolders(std::string_view text);

// The game's name in a liblist.gam: its `game "..."` line, "" when it has none.
std::string LiblistGameName(std::string_view text);

// Whether a program file lies in a Steam library's Half-Life folder
// (steamapps/common/Half-Life), where it expects Steam's run-time.
bool InSteamHalfLife(const std::string& program);

// Steam's number of Half-Life, which starts its mods too (with -game).
inline constexpr const char* kHalfLifeAppId = "70";

}  // namespace varnel::games
