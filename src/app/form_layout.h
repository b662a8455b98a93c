// The fixed layout of the "Files" tab: each control once, with its kind, place,
// caption, hint and look, and the value of a level's settings it shows. The
// window builds the tab from this table and binds its controls with it.
#pragma once

#include <optional>
#include <span>

#include "core/level_settings.h"

enum class WidgetKind { Label, Button, Toggle, Edit, Check, Group, List, FileList, UpDown, Panel };

struct FormControl {
  const char* name;
  WidgetKind kind;
  const char* parent;  // a group on the tab, or "" for the tab itself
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
