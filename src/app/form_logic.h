// The main window's behaviour, free of any toolkit: each handler reads the
// level's settings from the controls (form_binding), hands them to the services
// of the compile, settings and versions, and shows what comes back. Boxes,
// dialogs, launches and the version timer are reached through the interfaces of
// core/interfaces.h. The window forwards its events here; tests drive it with
// fakes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/controls.h"
#include "core/files_folder.h"
#include "core/interfaces.h"
#include "core/level_settings.h"
#include "core/startup.h"
#include "versions/level_versions.h"

namespace varnel {

class FormLogic {
 public:
  FormLogic(Controls& ui, Prompts& prompts, Dialogs& dialogs, ShellLauncher& shell,
            VersionTimer& timer);

  // Process-wide values, set by the start-up sequence. FilesDir is the folder of
  // VARNEL's own files (the WAD list, stored settings, versions; see FilesFolder).
  std::string FilesDir;
  std::string SettingsPath;
  bool AutoMode = false;
  std::array<std::string, 4> ToolNames;
  // Whether the program's folder takes a new file; tests answer for a read-only folder.
  FolderProbe ProgramFolderProbe;  // empty: the system's probe

  // The settings as the controls hold them now.
  LevelSettings Settings() const;
  // The versions of the level listed last (RefreshVersionList).
  const LevelVersions& Versions() const { return listed_; }

  // ---- Start-up and shutdown ----
  // The start-up sequence; args as for ComputeStartupValues.
  void FormShow(const std::vector<std::string>& args);
  void FormDestroy();

  // ---- Compile pipeline ----
  std::string MapBaseName() const;
  std::string CommandLine(Stage stage) const;
  std::string VisCommandLine() const { return CommandLine(Stage::Vis); }
  std::string RadCommandLine() const { return CommandLine(Stage::Rad); }
  // The batch file COMPILE writes and runs: "varnel.bat" in the tools folder.
  std::string BatchFilePath() const;
  // COMPILE's first step: the batch editor's lines generated anew from the stages.
  void GenerateBatch();
  // The hint of the stage's toggle: its command line as COMPILE would write it now.
  std::string StageHint(Stage stage) const;
  // The Tools dir field's hint: the tools that will run, each found or not.
  std::string ToolsHint() const;
  // Before a compile: when named tools are missing and the tools folder holds
  // known ones for their stages, asks to use them; yes writes their names into
  // the settings file's section in use.
  void OfferFoundTools();
  // Before a compile: the level's WADs that CSG will not find, shown with
  // "Compile anyway" and "Cancel"; true when there are none or the user goes on.
  bool LevelWadsFoundOrAccepted();
  // Before a compile: a BSP folder that is not there is offered to be made;
  // true when it is there (or the batch copies nothing).
  bool BspFolderThereOrMade();
  // Before a compile without CSG: a .err left by a failed compile, which makes
  // BSP, VIS and RAD refuse, is offered to be removed; the compile goes on
  // either way.
  void OfferStaleErrRemoval();
  void Compile();
  void StartGame();

  // ---- Settings ----
  void SaveSettings(const std::string& path);
  void LoadSettings(const std::string& path);
  void ZhltSwitched();
  void SaveStoredSettings(const std::string& path);
  void LoadStoredSettings(const std::string& path);
  void RefreshStoredSettingsList();
  std::string StoredSettingsFileName() const;  // the selected stored setting's file
  void StorePreset();
  void LoadSelectedPreset();
  void DeleteSelectedPreset();
  void AddWadFile();
  void RemoveSelectedWad();

  // ---- Version control ----
  std::int64_t MapFileAge() const;
  void RefreshVersionList();
  void EnableVersionControls();
  void VersionControlSwitched();
  void MapFieldLeft();
  void RefreshVersionsClicked();
  void TakeVersion();
  void AutomaticVersionsSwitched();
  void VersionMinutesChanged();
  void VersionTimerTicked();
  void RestoreSelectedVersion();
  void DeleteSelectedVersion();
  void ClearVersions();
  void OpenLevelInEditor();
  void OpenSelectedVersionInEditor();

  // ---- Path pickers and the two editors' files ----
  void BrowseMap();
  void BrowseBspFolder();
  void BrowseToolsFolder();
  void BrowseGame();
  void BrowseLightsFile();
  void OpenBatchFile();
  void SaveBatchFile();
  void OpenRadFile();
  void SaveRadFile();

 private:
  // The number of the version selected in the list, or nothing.
  std::optional<int> SelectedVersion() const;

  Controls& ui_;
  Prompts& prompts_;
  Dialogs& dialogs_;
  ShellLauncher& shell_;
  VersionTimer& timer_;
  LevelVersions listed_{"", ""};
};

}  // namespace varnel
