/*
 * Carries values both ways between the window's controls and LevelSettings. ReadLevel collects the
 * options through the catalogue and the other values through the layout table, while ShowKey
 * writes one key's value to the control that KeyControl finds for it. The switches that start on
 * are worked out from a default-constructed LevelSettings, so a new default there reaches the
 * window without a change here.
 */
#include "app/form_binding.h"

#include <stdexcept>

#include "app/form_layout.h"

namespace varnel {

namespace {
bool IsSwitch(OptionKind kind) {
  return kind == OptionKind::Switch || kind == OptionKind::LogSwitch ||
         kind == OptionKind::WadInclude || kind == OptionKind::StageToggle;
}
}  // namespace

std::string_view FieldControl(LevelField field) {
  for (const FormControl& c : FilesTabControls()) {
    // A control that shows no value has an empty field, which never equals a LevelField, so labels
    // and plain buttons are passed over.
    if (c.field == field) return c.name;
  }
  throw std::logic_error("no control shows that value");
}

std::string_view KeyControl(const SettingsKey& key) {
  return key.field == LevelField::Option ? KeyOption(key).widget : FieldControl(key.field);
}

LevelSettings ReadLevel(const Controls& ui, const std::array<std::string, 4>& tool_names) {
  LevelSettings s;
  for (const OptionRow& row : OptionCatalogue()) {
    if (row.kind == OptionKind::List) continue;
    OptionValue& value = s.Option(row);
    if (IsSwitch(row.kind))
      value.on = ui.Checked(row.widget);
    else
      value.text = ui.Text(row.widget);
  }
  for (const FormControl& c : FilesTabControls()) {
    if (!c.field) continue;
    // The control's kind decides how it is read: an Edit gives text, an UpDown the timer's
    // minutes, and a bound control of another kind a flag.
    if (c.kind == WidgetKind::Edit)
      TextField(s, *c.field) = ui.Text(c.name);
    else if (c.kind == WidgetKind::UpDown)
      s.versions.minutes = ui.Position(c.name);
    else
      FlagField(s, *c.field) = ui.Checked(c.name);
  }
  s.wads = ui.Items("listWAD");
  s.batch = ui.Items("memoBAT");
  s.rad = ui.Items("memoRAD");
  s.tool_names = tool_names;
  return s;
}

void ShowKey(Controls& ui, const LevelSettings& settings, const SettingsKey& key) {
  const std::string_view control = KeyControl(key);
  // Tested before the flag and text cases because the minutes go to their control as a number.
  if (key.field == LevelField::VersionMinutes) {
    ui.SetPosition(control, settings.versions.minutes);
  } else if (key.field == LevelField::Option) {
    const OptionValue& value = settings.Option(KeyOption(key));
    if (key.kind == KeyKind::Boolean)
      ui.SetChecked(control, value.on);
    else
      ui.SetText(control, value.text);
  } else if (key.kind == KeyKind::Boolean) {
    ui.SetChecked(control, FlagField(settings, key.field));
  } else {
    ui.SetText(control, TextField(settings, key.field));
  }
}

void ShowKeys(Controls& ui, const LevelSettings& settings, std::span<const SettingsKey> keys) {
  for (const SettingsKey& key : keys) ShowKey(ui, settings, key);
}

std::vector<std::string_view> ControlsOnByDefault() {
  const LevelSettings fresh;
  std::vector<std::string_view> on;
  for (const SettingsKey& key : SettingsKeys()) {
    if (key.kind != KeyKind::Boolean) continue;
    const bool value = key.field == LevelField::Option ? fresh.Option(KeyOption(key)).on
                                                       : FlagField(fresh, key.field);
    if (value) on.push_back(KeyControl(key));
  }
  return on;
}

void ApplyFormDefaults(Controls& ui) {
  // Only switches that default to on are touched, so the controls must still be unchecked when
  // this runs.
  for (std::string_view name : ControlsOnByDefault()) ui.SetChecked(name, true);
  ui.SetPosition(FieldControl(LevelField::VersionMinutes), kDefaultTimerMinutes);
}

}  // namespace varnel
