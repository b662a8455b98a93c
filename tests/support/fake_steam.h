// Steam's files in a test's folder: a library's Half-Life with its engine
// programs and a liblist.gam for each mod, and paths as a library list spells them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace varnel::testing {

// A path inside a quoted value of Valve's key-value text: backslashes doubled.
inline std::string KeyValueEscaped(const std::string& path) {
  std::string text;
  for (char c : path) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return text;
}

// LIBRARY/steamapps/common/Half-Life (LIBRARY a folder of `dir`, "/" separated)
// with hl.exe and hl_linux, and each mod's folder with its liblist.gam text.
// Returns the game folder.
inline std::string WriteHalfLife(const TempDir& dir, const std::string& library,
                                 const std::vector<std::pair<std::string, std::string>>& mods) {
  const std::string game = library + "/steamapps/common/Half-Life";
  dir.Write(game + "/hl.exe", "MZ");
  dir.Write(game + "/hl_linux",
            "\x7f"
            "ELF");
  for (const auto& [mod, liblist] : mods) dir.Write(game + "/" + mod + "/liblist.gam", liblist);
  return dir / game;
}

}  // namespace varnel::testing
