// Stored settings: the four stages' options of a level's settings kept under a
// name, as NAME.stg in the files folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/level_settings.h"
#include "settings/settings_file.h"

namespace varnel {

inline constexpr std::string_view kPresetExtension = ".stg";

// The stored settings' file names (NAME.stg) in the files folder, sorted.
std::vector<std::string> ListPresets(const std::string& files_dir);

// The file of a stored setting: the file name as listed, in the files folder.
std::string PresetPath(const std::string& files_dir, const std::string& file_name);

// The file name of a stored setting's name: ".stg" added unless it ends so.
std::string PresetFileName(const std::string& name);

// The listed file of the name (".stg" added unless given): the exact name first,
// then one that differs only in letter case; nothing when none is stored.
std::optional<std::string> FindPreset(const std::string& files_dir, const std::string& name);

// The file a name typed for storing gives: only its part after the last
// separator counts, so a stored setting always lands in the files folder.
// Nothing when that part is empty or starts with a dot (a hidden file that the
// list would never show).
std::optional<std::string> PresetPathForName(const std::string& files_dir,
                                             const std::string& typed);
// The message for a name that gives no usable file name.
std::string PresetNameRefused(const std::string& typed);

// Writes the stages' keys into the file; its other lines stay.
void SavePreset(const std::string& path, const LevelSettings& settings);
// The stages' keys of the file over the settings, with the overrides.
LevelSettings LoadPreset(const std::string& path, const std::vector<SettingsOverride>& overrides,
                         LevelSettings settings);
// Removes the file; false when there is none.
bool DeletePreset(const std::string& path);

}  // namespace varnel
