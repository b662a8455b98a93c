// The keys of the settings file: one row per key, in the order SaveSettings
// writes them. The stage sections come first; a stored-settings file holds
// exactly those.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace varnel {

enum class KeyKind {
  Boolean,  // a check box's Checked or a latching button's Down state
  Text,     // an edit's text
  Integer,  // the spinner's position
};

struct SettingsKey {
  std::string_view section;
  std::string_view key;
  KeyKind kind;
  std::string_view control;
};

// All 93 keys: qcsg, qbsp2, vis, qrad, files, buttons, logging.
std::span<const SettingsKey> SettingsKeys();
// The 73 keys of the four stage sections, the head of SettingsKeys().
std::span<const SettingsKey> StageSettingsKeys();

// The controls whose loading does more than set the control.
inline constexpr std::string_view kVersionSwitch = "btnVC";  // a change runs btnVCClick
inline constexpr std::string_view kZhltSwitch = "btnZHLT";   // applied last, only when set
inline constexpr std::string_view kTimerSpinner = "udVCTimer";

// The hand-made sections naming the tool executables, and their keys in the
// order of the stages (CSG, BSP, VIS, RAD).
inline constexpr std::string_view kToolsSection = "tools";
inline constexpr std::string_view kZhltToolsSection = "ztools";
inline constexpr std::array<std::string_view, 4> kToolNameKeys = {"qcsgName", "qbsp2Name",
                                                                  "visName", "qradName"};

// The WAD list file in the files folder (FilesFolder).
inline constexpr std::string_view kWadListFileName = "VARNEL_WADS.cgf";

}  // namespace varnel
