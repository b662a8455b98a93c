// The window's controls bound to a level's settings, in one place: each
// catalogue row to its widget, each other value to the "Files" tab control the
// layout table names for it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/controls.h"
#include "core/level_settings.h"
#include "settings/settings_keys.h"

namespace varnel {

// The control showing a value that is no catalogue row.
std::string_view FieldControl(LevelField field);
// The control showing a settings key's value.
std::string_view KeyControl(const SettingsKey& key);

// The settings as the controls hold them; the tool names are kept by the window
// beside its controls.
LevelSettings ReadLevel(const Controls& ui, const std::array<std::string, 4>& tool_names);

// Puts the keys' values into their controls.
void ShowKeys(Controls& ui, const LevelSettings& settings, std::span<const SettingsKey> keys);
void ShowKey(Controls& ui, const LevelSettings& settings, const SettingsKey& key);

// The controls a fresh window shows checked or down.
std::vector<std::string_view> ControlsOnByDefault();
// Puts a fresh level's settings into a fresh set of controls.
void ApplyFormDefaults(Controls& ui);

}  // namespace varnel
