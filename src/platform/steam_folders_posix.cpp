// Steam's folders on Linux: the link Steam keeps in the home folder, its data
// folder, and the Flatpak's.
#include <cstdlib>

#include "platform/platform.h"
#include "platform/steam_folders.h"

namespace platform {

std::vector<std::string> SteamFolders() {
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return {};
  const std::string h = IncludeTrailingDelimiter(home);
  std::vector<std::string> folders;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const std::string data =
      data_home && data_home[0] ? IncludeTrailingDelimiter(data_home) : h + ".local/share/";
  for (const std::string& folder : {h + ".steam/steam", data + "Steam", h + ".local/share/Steam",
                                    h + ".var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
    if (DirectoryExists(folder)) folders.push_back(folder);
  }
  return folders;
}

}  // namespace platform
