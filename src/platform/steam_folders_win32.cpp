// Steam's folder on Windows, as Steam writes it in the registry.
#include <windows.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/steam_folders.h"

namespace platform {

namespace {
std::string RegistryText(HKEY root, const char* key, const char* value) {
  char buffer[MAX_PATH * 4] = {};
  DWORD size = sizeof(buffer);
  if (::RegGetValueA(root, key, value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return {};
  std::string text(buffer);
  // Steam writes its path with forward slashes.
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}
}  // namespace

std::vector<std::string> SteamFolders() {
  std::vector<std::string> folders;
  for (const std::string& folder :
       {RegistryText(HKEY_CURRENT_USER, "Software\\Valve\\Steam", "SteamPath"),
        RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"),
        RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Valve\\Steam", "InstallPath")}) {
    // The user's and the machine's value are often the same folder.
    const auto same = [&folder](const std::string& listed) {
      return ::lstrcmpiA(listed.c_str(), folder.c_str()) == 0;
    };
    if (!folder.empty() && DirectoryExists(folder) &&
        std::none_of(folders.begin(), folders.end(), same))
      folders.push_back(folder);
  }
  return folders;
}

}  // namespace platform
