// The fixed layout of the "Files" tab: each control once, with its kind, place,
// caption, hint and look. The window builds the tab from this table.
#pragma once

#include <span>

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
};

std::span<const FormControl> FilesTabControls();
