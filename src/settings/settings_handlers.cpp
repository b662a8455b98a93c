// The settings file, stored settings and the WAD list buttons.
#include <algorithm>

#include "core/form_defaults.h"
#include "core/form_logic.h"
#include "platform/platform.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"

namespace varnel {

namespace {
// The file a save adds to: a file that is there but cannot be read is never
// replaced, since its other lines would be lost.
IniFile LoadForUpdate(const std::string& path) {
  try {
    return IniFile::Load(path);
  } catch (const platform::FileError&) {
    throw platform::FileError("Unable to write to " + path);
  }
}

void WriteKeys(IniFile& ini, const Controls& ui, std::span<const SettingsKey> keys) {
  for (const SettingsKey& k : keys) {
    switch (k.kind) {
      case KeyKind::Boolean:
        ini.WriteBool(k.section, k.key, ui.Checked(k.control));
        break;
      case KeyKind::Text:
        ini.WriteString(k.section, k.key, ui.Text(k.control));
        break;
      case KeyKind::Integer:
        ini.WriteInteger(k.section, k.key, static_cast<std::int16_t>(ui.Position(k.control)));
        break;
    }
  }
}

// Reads a plain key into its control, with the control's value as default.
void ReadKey(const IniFile& ini, Controls& ui, const SettingsKey& k) {
  switch (k.kind) {
    case KeyKind::Boolean:
      ui.SetChecked(k.control, ini.ReadBool(k.section, k.key, ui.Checked(k.control)));
      break;
    case KeyKind::Text:
      ui.SetText(k.control, ini.ReadString(k.section, k.key, ui.Text(k.control)));
      break;
    case KeyKind::Integer:
      ui.SetPosition(k.control, ini.ReadInteger(k.section, k.key, ui.Position(k.control)));
      break;
  }
}

constexpr const char* kStoredSettingsExt = ".stg";

// A settings or stored-settings file as loaded: the file, with the session's
// overrides written over its own values (in memory only).
IniFile LoadWithOverrides(const std::string& path, const std::vector<SettingsOverride>& overrides) {
  IniFile ini = IniFile::Load(path);
  for (const SettingsOverride& o : overrides) ini.WriteString(o.section, o.key, o.value);
  return ini;
}

// A name whose part after the last separator is empty or starts with a dot would
// give a hidden file, which the list never shows and which cannot be loaded or
// deleted.
bool UsableStoredSettingsName(const std::string& name) {
  return !name.empty() && name[0] != '.';
}
}  // namespace

std::string StoredSettingsNameRefused(const std::string& typed) {
  return "Cannot store settings as \"" + typed +
         "\":\nthe name after any folder part must not be empty or begin with a dot.";
}

void FormLogic::SaveSettings(const std::string& path) {
  // A read-only session loads the same file again where the window saves and
  // loads (the ZHLT switch), which leaves every value as it was.
  if (ReadOnlySettings) return;
  IniFile ini = LoadForUpdate(path);
  WriteKeys(ini, ui_, SettingsKeys());
  ini.Save(path);
  platform::SaveLines(FilesDir + platform::kPathDelim + std::string(kWadListFileName),
                      ui_.Items("listWAD"));
}

void FormLogic::LoadSettings(const std::string& path) {
  const IniFile ini = LoadWithOverrides(path, SettingsOverrides);
  bool zhlt = false;
  for (const SettingsKey& k : SettingsKeys()) {
    if (k.control == kZhltSwitch) {
      // Only noted here; the box is set after everything else.
      zhlt = ini.ReadBool(k.section, k.key, false);
    } else if (k.control == kTimerSpinner) {
      const int minutes = std::clamp(ini.ReadInteger(k.section, k.key, kDefaultTimerMinutes),
                                     kTimerMinMinutes, kTimerMaxMinutes);
      ui_.SetPosition(k.control, minutes);
      // The count starts anew only when the minutes changed: a load that brings
      // the same minutes (a click on "ZHLT Support ON", say) keeps the count
      // running. The first load sets the interval from the timer's 1 s default.
      if (timer_.Interval() != MinutesToMilliseconds(minutes)) edVCTimerChange();
    } else if (k.control == kVersionSwitch) {
      const bool before = ui_.Checked(k.control);
      ReadKey(ini, ui_, k);
      if (ui_.Checked(k.control) != before) btnVCClick();
    } else {
      ReadKey(ini, ui_, k);
    }
  }

  const std::string_view tools = zhlt ? kZhltToolsSection : kToolsSection;
  for (std::size_t i = 0; i < kToolNameKeys.size(); ++i) {
    ToolNames[i] = ini.ReadString(tools, kToolNameKeys[i], ToolNames[i]);
  }

  const std::string wads = FilesDir + platform::kPathDelim + std::string(kWadListFileName);
  ui_.SetItems("listWAD",
               platform::FileExists(wads) ? platform::LoadLines(wads) : std::vector<std::string>());

  EnableVersionControls();

  if (zhlt && !ui_.Checked(kZhltSwitch)) {
    // Checking the box is a click: it saves the file and loads it again.
    ui_.SetChecked(kZhltSwitch, true);
    btnZHLTClick();
  }
}

void FormLogic::btnZHLTClick() {
  SaveSettings(SettingsPath);
  LoadSettings(SettingsPath);
}

void FormLogic::SaveStoredSettings(const std::string& path) {
  IniFile ini = LoadForUpdate(path);
  WriteKeys(ini, ui_, StageSettingsKeys());
  ini.Save(path);
  RefreshStoredSettingsList();
}

void FormLogic::LoadStoredSettings(const std::string& path) {
  const IniFile ini = LoadWithOverrides(path, SettingsOverrides);
  for (const SettingsKey& k : StageSettingsKeys()) ReadKey(ini, ui_, k);
  EnableVersionControls();
}

void FormLogic::RefreshStoredSettingsList() {
  std::vector<std::string> names = platform::ListFiles(FilesDir, "*.stg");
  ui_.SetItems("listSettings", names);
  ui_.SetItemIndex("listSettings", names.empty() ? -1 : 0);
}

std::string FormLogic::StoredSettingsFileName() const {
  const std::optional<std::string> name = ui_.SelectedItem("listSettings");
  return name ? platform::IncludeTrailingDelimiter(FilesDir) + *name : std::string();
}

void FormLogic::btnStoreClick() {
  const std::optional<std::string> typed = dialogs_.AskStoredSettingsName();
  if (!typed || typed->empty()) return;
  // Only the name after the last separator: a stored setting always lands in the
  // files folder.
  const std::string base = platform::ExtractFileName(*typed);
  if (!UsableStoredSettingsName(base)) {
    prompts_.ShowMessage(StoredSettingsNameRefused(*typed));
    return;
  }
  SaveStoredSettings(FilesDir + platform::kPathDelim + base + kStoredSettingsExt);
}

void FormLogic::btnRetrieveClick() {
  if (ui_.ItemIndex("listSettings") < 0) return;
  LoadStoredSettings(StoredSettingsFileName());
}

void FormLogic::btnSetDelClick() {
  if (ui_.ItemIndex("listSettings") < 0) return;
  const std::string path = StoredSettingsFileName();
  if (!platform::FileExists(path)) return;
  platform::DeleteFile(path);
  RefreshStoredSettingsList();
}

void FormLogic::btnWADAddClick() {
  const std::optional<std::string> chosen = dialogs_.OpenFile("Select WAD File", kFilterWad);
  if (!chosen) return;
  // Names are compared without their folders and with a to z in upper case.
  const std::string key = platform::UpperCase(platform::ExtractFileName(*chosen));
  std::vector<std::string> items = ui_.Items("listWAD");
  const auto same = [&](const std::string& item) {
    return platform::UpperCase(platform::ExtractFileName(item)) == key;
  };
  if (std::count_if(items.begin(), items.end(), same) != 0) return;
  const int selected = ui_.ItemIndex("listWAD");
  items.push_back(platform::ExtractFileName(*chosen));
  ui_.SetItems("listWAD", items);
  ui_.SetItemIndex("listWAD", selected);
}

void FormLogic::btnWADDelClick() {
  const int index = ui_.ItemIndex("listWAD");
  std::vector<std::string> items = ui_.Items("listWAD");
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  items.erase(items.begin() + index);
  ui_.SetItems("listWAD", items);
}

}  // namespace varnel
