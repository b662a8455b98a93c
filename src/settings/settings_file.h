// The settings file: every key of a level's settings, read over a value and
// written back into the file with its other lines kept as they are. The WAD list
// and the tool names of the [tools]/[ztools] sections come with it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/level_settings.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"

namespace varnel {

// One settings key's value given for a run in place of the settings file's own.
struct SettingsOverride {
  std::string section, key, value;
};

// A settings or stored-settings file as loaded, with the overrides written over
// its own values (in memory only). Throws platform::FileError when the file is
// there but cannot be read.
IniFile ReadSettingsFile(const std::string& path, const std::vector<SettingsOverride>& overrides);

// The file a save adds to; a file that is there but cannot be read is never
// replaced, since its other lines would be lost: platform::FileError "Unable to
// write to <path>".
IniFile ReadForUpdate(const std::string& path);

// The keys' values from the file over the settings: a key the file lacks keeps
// the value it had. The minutes are brought into their range (5 when missing).
// "ZHLT Support ON" is only ever turned on by a load, never off.
void ApplyKeys(const IniFile& ini, std::span<const SettingsKey> keys, LevelSettings& settings);
void WriteKeys(IniFile& ini, std::span<const SettingsKey> keys, const LevelSettings& settings);

// The settings file loaded over the settings: every key, the tool names of the
// [ztools] section when the file turns ZHLT on ([tools] otherwise), and the WAD
// list of the files folder (empty when there is none).
LevelSettings LoadSettings(const std::string& path, const std::string& files_dir,
                           const std::vector<SettingsOverride>& overrides, LevelSettings settings);

// Writes tool names chosen by the user into the section in use ([ztools] with
// ZHLT on, [tools] otherwise): an empty name leaves its key alone, and every
// other line of the file stays as it is.
void SaveToolNames(const std::string& path, bool zhlt, const std::array<std::string, 4>& names);

// The game folders the user added, kept as folder1, folder2, ... in the
// settings file's [games] section; adding one leaves every other line as it is.
std::vector<std::string> LoadGameFolders(const std::string& path);
void AddGameFolder(const std::string& path, const std::string& folder);

// Writes every key into the settings file and the WAD list into the files folder.
void SaveSettings(const std::string& path, const std::string& files_dir,
                  const LevelSettings& settings);

}  // namespace varnel
