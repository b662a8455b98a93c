#include "settings/wad_list.h"

#include <algorithm>

#include "platform/platform.h"
#include "settings/settings_keys.h"

namespace varnel {

std::string WadListPath(const std::string& files_dir) {
  return files_dir + platform::kPathDelim + std::string(kWadListFileName);
}

std::vector<std::string> LoadWadList(const std::string& files_dir) {
  const std::string path = WadListPath(files_dir);
  return platform::FileExists(path) ? platform::LoadLines(path) : std::vector<std::string>();
}

void SaveWadList(const std::string& files_dir, const std::vector<std::string>& wads) {
  platform::SaveLines(WadListPath(files_dir), wads);
}

bool AddWad(std::vector<std::string>& wads, const std::string& chosen) {
  const std::string name = platform::ExtractFileName(chosen);
  const std::string key = platform::UpperCase(name);
  const auto same = [&](const std::string& item) {
    return platform::UpperCase(platform::ExtractFileName(item)) == key;
  };
  if (std::any_of(wads.begin(), wads.end(), same)) return false;
  wads.push_back(name);
  return true;
}

}  // namespace varnel
