// The fixed layout of the "Files" page: each widget once, with its kind, place,
// caption, hint and look, and the value of a level's settings it shows. The
// page builds itself from this table; each row's id says which of the page's
// widgets it is, and its name is the widget's object name.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "core/level_settings.h"

enum class WidgetKind { Label, Button, Toggle, Edit, Check, Group, List, FileList, UpDown, Panel };

// The widgets of the "Files" page, in the table's order.
enum class FilesWidget {
  MapLabel,
  BrowseMap,
  Map,
  BspLabel,
  BrowseBspFolder,
  BspFolder,
  ToolsLabel,
  BrowseToolsFolder,
  ToolsFolder,
  GameLabel,
  BrowseGame,
  Game,
  CommandLineLabel,
  CommandLine,
  PlayWhenDone,
  CompileOnSave,
  CsgToggle,
  BspToggle,
  VisToggle,
  RadToggle,
  Compile,
  StartGame,
  OpenLevelInEditor,
  OptionsGroup,
  GenerateBatch,
  VersionControl,
  Zhlt,
  VersionGroup,
  TakeVersion,
  RestoreVersion,
  DeleteVersion,
  VersionList,
  AutomaticVersions,
  EveryLabel,
  Minutes,
  MinutesUpDown,
  MinutesLabel,
  OverwriteVersion,
  RefreshVersions,
  ClearVersions,
  StoredGroup,
  StoredList,
  StorePreset,
  LoadPreset,
  DeletePreset,
  Banner,
  Close,
  None,  // no widget: the parent of the page's own widgets
};
inline constexpr std::size_t kFilesWidgetCount = static_cast<std::size_t>(FilesWidget::None);

struct FormControl {
  FilesWidget id;
  const char* name;  // the object name
  WidgetKind kind;
  FilesWidget parent;  // a group on the page, or None for the page itself
  int x, y, w, h;      // w and h are 0 for labels, which size to their text
  const char* caption;
  const char* hint;
  bool bold;
  const char* color;  // "" for the default text colour
  int point_size;     // 0 for the window's font size
  // The value it shows, when it is no catalogue row (those are the stage toggles).
  std::optional<varnel::LevelField> field = std::nullopt;
};

std::span<const FormControl> FilesTabControls();
