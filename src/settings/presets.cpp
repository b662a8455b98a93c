#include "settings/presets.h"

#include "platform/platform.h"

namespace varnel {

std::vector<std::string> ListPresets(const std::string& files_dir) {
  return platform::ListFiles(files_dir, "*" + std::string(kPresetExtension));
}

std::string PresetPath(const std::string& files_dir, const std::string& file_name) {
  return platform::IncludeTrailingDelimiter(files_dir) + file_name;
}

std::string PresetFileName(const std::string& name) {
  const std::string ext(kPresetExtension);
  return platform::UpperCase(name).ends_with(platform::UpperCase(ext)) ? name : name + ext;
}

std::optional<std::string> FindPreset(const std::string& files_dir, const std::string& name) {
  const std::string file = PresetFileName(name);
  const std::vector<std::string> names = ListPresets(files_dir);
  for (const std::string& listed : names)
    if (listed == file) return listed;
  for (const std::string& listed : names)
    if (platform::UpperCase(listed) == platform::UpperCase(file)) return listed;
  return std::nullopt;
}

std::optional<std::string> PresetPathForName(const std::string& files_dir,
                                             const std::string& typed) {
  const std::string base = platform::ExtractFileName(typed);
  if (base.empty() || base[0] == '.') return std::nullopt;
  return files_dir + platform::kPathDelim + base + std::string(kPresetExtension);
}

std::string PresetNameRefused(const std::string& typed) {
  return "Cannot store settings as \"" + typed +
         "\":\nthe name after any folder part must not be empty or begin with a dot.";
}

void SavePreset(const std::string& path, const LevelSettings& settings) {
  IniFile ini = ReadForUpdate(path);
  WriteKeys(ini, StageSettingsKeys(), settings);
  ini.Save(path);
}

LevelSettings LoadPreset(const std::string& path, const std::vector<SettingsOverride>& overrides,
                         LevelSettings settings) {
  ApplyKeys(ReadSettingsFile(path, overrides), StageSettingsKeys(), settings);
  return settings;
}

bool DeletePreset(const std::string& path) {
  return platform::FileExists(path) && platform::DeleteFile(path);
}

}  // namespace varnel
