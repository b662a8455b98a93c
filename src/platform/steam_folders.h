// Where Steam is installed for this user: the folders that may hold
// steamapps/libraryfolders.vdf. The finder reads them; nothing here does.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Windows: the Steam path the registry names (the user's, then the machine's).
// Linux: ~/.steam/steam, ~/.local/share/Steam and the Flatpak's folder. Folders
// that are not there are left out.
std::vector<std::string> SteamFolders();

}  // namespace platform
