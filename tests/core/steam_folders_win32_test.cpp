// Steam's folder as the registry names it on Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/steam_folders.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::TempDir;

constexpr const char* kKey = "Software\\Valve\\Steam";

std::optional<std::string> SteamPath() {
  char buffer[MAX_PATH * 4] = {};
  DWORD size = sizeof(buffer);
  if (::RegGetValueA(HKEY_CURRENT_USER, kKey, "SteamPath", RRF_RT_REG_SZ, nullptr, buffer, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::string(buffer);
}

void SetSteamPath(const std::optional<std::string>& path) {
  if (!path) {
    ::RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, "SteamPath");
    return;
  }
  ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "SteamPath", REG_SZ, path->c_str(),
                              static_cast<DWORD>(path->size() + 1)),
            ERROR_SUCCESS);
}

// Steam writes its path with forward slashes; a folder that is not there is
// left out. The user's own value is put back afterwards.
TEST(SteamFolders, TheUsersSteamPathFromTheRegistry) {
  const std::optional<std::string> saved = SteamPath();
  TempDir dir;
  const std::string steam = dir / "Program Files (x86)/Steam";
  std::filesystem::create_directories(steam);
  std::string written = steam;
  for (char& c : written)
    if (c == '\\') c = '/';

  SetSteamPath(written);
  std::vector<std::string> found = platform::SteamFolders();
  EXPECT_EQ(std::count(found.begin(), found.end(), steam), 1) << written;

  SetSteamPath(written + "/not there");
  found = platform::SteamFolders();
  EXPECT_EQ(std::count(found.begin(), found.end(), steam + "\\not there"), 0);

  SetSteamPath(saved);
}

}  // namespace
