#include "settings/settings_file.h"

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"
#include "settings/wad_list.h"

namespace varnel {

IniFile ReadSettingsFile(const std::string& path, const std::vector<SettingsOverride>& overrides) {
  IniFile ini = IniFile::Load(path);
  for (const SettingsOverride& o : overrides) ini.WriteString(o.section, o.key, o.value);
  return ini;
}

IniFile ReadForUpdate(const std::string& path) {
  try {
    return IniFile::Load(path);
  } catch (const platform::FileError&) {
    throw platform::FileError("Unable to write to " + path);
  }
}

void ApplyKeys(const IniFile& ini, std::span<const SettingsKey> keys, LevelSettings& settings) {
  for (const SettingsKey& k : keys) {
    if (k.field == LevelField::VersionMinutes) {
      settings.versions.minutes =
          std::clamp(ini.ReadInteger(k.section, k.key, kDefaultTimerMinutes), kTimerMinMinutes,
                     kTimerMaxMinutes);
    } else if (k.field == LevelField::Zhlt) {
      if (ini.ReadBool(k.section, k.key, false)) settings.zhlt = true;
    } else if (k.field == LevelField::Option) {
      OptionValue& value = settings.Option(KeyOption(k));
      if (k.kind == KeyKind::Boolean)
        value.on = ini.ReadBool(k.section, k.key, value.on);
      else
        value.text = ini.ReadString(k.section, k.key, value.text);
    } else if (k.kind == KeyKind::Boolean) {
      bool& flag = FlagField(settings, k.field);
      flag = ini.ReadBool(k.section, k.key, flag);
    } else {
      std::string& text = TextField(settings, k.field);
      text = ini.ReadString(k.section, k.key, text);
    }
  }
}

void WriteKeys(IniFile& ini, std::span<const SettingsKey> keys, const LevelSettings& settings) {
  for (const SettingsKey& k : keys) {
    if (k.field == LevelField::VersionMinutes) {
      ini.WriteInteger(k.section, k.key, static_cast<std::int16_t>(settings.versions.minutes));
    } else if (k.field == LevelField::Option) {
      const OptionValue& value = settings.Option(KeyOption(k));
      if (k.kind == KeyKind::Boolean)
        ini.WriteBool(k.section, k.key, value.on);
      else
        ini.WriteString(k.section, k.key, value.text);
    } else if (k.kind == KeyKind::Boolean) {
      ini.WriteBool(k.section, k.key, FlagField(settings, k.field));
    } else {
      ini.WriteString(k.section, k.key, TextField(settings, k.field));
    }
  }
}

LevelSettings LoadSettings(const std::string& path, const std::string& files_dir,
                           const std::vector<SettingsOverride>& overrides, LevelSettings settings) {
  const IniFile ini = ReadSettingsFile(path, overrides);
  ApplyKeys(ini, SettingsKeys(), settings);
  // The file's own switch picks the section, whatever the settings held before.
  const bool zhlt = ini.ReadBool("buttons", "ZHLT", false);
  const std::string_view tools = ToolsSection(zhlt);
  for (std::size_t i = 0; i < kToolNameKeys.size(); ++i)
    settings.tool_names[i] = ini.ReadString(tools, kToolNameKeys[i], settings.tool_names[i]);
  settings.wads = LoadWadList(files_dir);
  return settings;
}

void SaveToolNames(const std::string& path, bool zhlt, const std::array<std::string, 4>& names) {
  IniFile ini = ReadForUpdate(path);
  const std::string_view tools = ToolsSection(zhlt);
  for (std::size_t i = 0; i < kToolNameKeys.size(); ++i)
    if (!names[i].empty()) ini.WriteString(tools, kToolNameKeys[i], names[i]);
  ini.Save(path);
}

namespace {
constexpr std::string_view kGamesSection = "games";
std::string GameFolderKey(std::size_t number) {
  return "folder" + std::to_string(number);
}
}  // namespace

std::vector<std::string> LoadGameFolders(const std::string& path) {
  const IniFile ini = IniFile::Load(path);
  std::vector<std::string> folders;
  for (std::size_t n = 1;; ++n) {
    const std::optional<std::string> folder = ini.Value(kGamesSection, GameFolderKey(n));
    if (!folder) break;
    if (!folder->empty()) folders.push_back(*folder);
  }
  return folders;
}

void AddGameFolder(const std::string& path, const std::string& folder) {
  const std::vector<std::string> kept = LoadGameFolders(path);
  if (std::find(kept.begin(), kept.end(), folder) != kept.end()) return;
  IniFile ini = ReadForUpdate(path);
  std::size_t n = 1;
  while (ini.Value(kGamesSection, GameFolderKey(n))) ++n;
  ini.WriteString(kGamesSection, GameFolderKey(n), folder);
  ini.Save(path);
}

void SaveSettings(const std::string& path, const std::string& files_dir,
                  const LevelSettings& settings) {
  IniFile ini = ReadForUpdate(path);
  WriteKeys(ini, SettingsKeys(), settings);
  ini.Save(path);
  SaveWadList(files_dir, settings.wads);
}

}  // namespace varnel
