// The keys of the settings file: one row per key, in the order a save writes
// them. A key names a field of a level's settings, or a catalogue option, which
// keeps its key in its catalogue row. The stage sections come first; a stored-settings file holds
// exactly those.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "core/level_settings.h"

namespace varnel {

enum class KeyKind {
  Boolean,  // on or off: "1" or "0"
  Text,     // a text
  Integer,  // a number
};

struct SettingsKey {
  std::string_view section;
  std::string_view key;
  KeyKind kind;
  LevelField field = LevelField::Option;
};

// All 95 keys: qcsg, qbsp2, vis, qrad, files, buttons, logging.
std::span<const SettingsKey> SettingsKeys();
// The 73 keys of the four stage sections, the head of SettingsKeys().
std::span<const SettingsKey> StageSettingsKeys();

// The catalogue row an option's key keeps (field Option); std::logic_error for
// a key no row has.
const OptionRow& KeyOption(const SettingsKey& key);

// The hand-made sections naming the tool executables, and their keys in the
// order of the stages (CSG, BSP, VIS, RAD).
inline constexpr std::string_view kToolsSection = "tools";
inline constexpr std::string_view kZhltToolsSection = "ztools";
// The section a level's tool names are read from and written to.
inline constexpr std::string_view ToolsSection(bool zhlt) {
  return zhlt ? kZhltToolsSection : kToolsSection;
}
inline constexpr std::array<std::string_view, 4> kToolNameKeys = {"qcsgName", "qbsp2Name",
                                                                  "visName", "qradName"};

// The WAD list file in the files folder (FilesFolder).
inline constexpr std::string_view kWadListFileName = "VARNEL_WADS.cgf";

}  // namespace varnel
