// The main window's behaviour, free of any toolkit: every handler and shared
// operation works on the controls through the Controls interface and reaches the
// desktop through the interfaces of interfaces.h. The window forwards its events
// here; tests drive it with fakes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/controls.h"
#include "core/files_folder.h"
#include "core/interfaces.h"

namespace varnel {

enum class Stage { Csg = 0, Bsp = 1, Vis = 2, Rad = 3 };

// The values the start-up sequence works out from the command line.
struct StartupValues {
  std::string ProgramDir;    // the running program's folder, ends in a separator
  std::string FilesDir;      // FilesFolder(ProgramDir)
  std::string SettingsPath;  // the settings file in use
  bool AutoMode = false;
};

// One settings key's value given for a run in place of the settings file's own.
struct SettingsOverride {
  std::string section, key, value;
};

// args[0] is the running program file, args[1] and args[2] the first two arguments.
// The probe tells whether the program's folder takes a new file (see FilesFolder).
StartupValues ComputeStartupValues(const std::vector<std::string>& args,
                                   const FolderProbe& takes_new_file = {});

// The message Store shows for a name that gives no usable file name.
std::string StoredSettingsNameRefused(const std::string& typed);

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

  // A session without a window (varnel-cli) reads the settings file and the WAD
  // list but never writes them, and may name values that stand in for the
  // file's own wherever settings or stored settings are loaded.
  bool ReadOnlySettings = false;
  std::vector<SettingsOverride> SettingsOverrides;

  // Version-control state, set only by RefreshVersionList.
  std::string ListedMapDir;
  std::string ListedMapBase;
  std::int64_t ListedMapAge = 0;
  int NextVersion = 1;

  // ---- Start-up and shutdown ----
  // The start-up sequence; args as for ComputeStartupValues.
  void FormShow(const std::vector<std::string>& args);
  void FormDestroy();
  std::string VersionFolder() const;  // FilesDir + separator + "vc"

  // ---- Compile pipeline ----
  std::string MapBaseName() const;
  std::string CommandLine(Stage stage) const;
  std::string CsgCommandLine() const { return CommandLine(Stage::Csg); }
  std::string BspCommandLine() const { return CommandLine(Stage::Bsp); }
  std::string VisCommandLine() const { return CommandLine(Stage::Vis); }
  std::string RadCommandLine() const { return CommandLine(Stage::Rad); }
  // The batch file COMPILE writes and runs: "varnel.bat" in the tools folder.
  std::string BatchFilePath() const;
  // COMPILE's first step: the batch editor's lines generated anew from the stages.
  void GenerateBatch();
  // The hint of the stage's toggle: its command line as COMPILE would write it now.
  std::string StageHint(Stage stage) const;
  void btnCompileClick();
  void btnHalfLifeClick();

  // ---- Settings ----
  void SaveSettings(const std::string& path);
  void LoadSettings(const std::string& path);
  void btnZHLTClick();
  void SaveStoredSettings(const std::string& path);
  void LoadStoredSettings(const std::string& path);
  void RefreshStoredSettingsList();
  std::string StoredSettingsFileName() const;  // listSettings.FileName
  void btnStoreClick();
  void btnRetrieveClick();
  void btnSetDelClick();
  void btnWADAddClick();
  void btnWADDelClick();

  // ---- Version control ----
  std::int64_t MapFileAge() const;
  std::string MapVersionFolder() const;
  void RefreshVersionList();
  void EnableVersionControls();
  void CopyFileReporting(const std::string& source, const std::string& target);
  // Copies each (source, target) pair, all or none; "Error copying file" for each
  // copy that failed.
  void TakeVersionWhole(const std::vector<std::pair<std::string, std::string>>& copies);
  void btnVCClick();
  void edMAPExit();
  void btnVCRefreshClick();
  void btnVCUpdateClick();
  void btnVCAutoClick();
  void edVCTimerChange();
  void timerVCTimer();
  void btnVCRollbackClick();
  void btnVCDeleteClick();
  void btnVCClearClick();
  void btnWorldcraftClick();
  void listFileDblClick();

  // ---- Path pickers and the two editors' files ----
  void btnMAPClick();
  void btnBSPDirClick();
  void btnToolsDirClick();
  void btnHalfLifeExeClick();
  void btnLightsClick();
  void btnBATOpenClick();
  void SpeedButton12Click();
  void btnRADOpenClick();
  void btnRADSaveClick();

 private:
  Controls& ui_;
  Prompts& prompts_;
  Dialogs& dialogs_;
  ShellLauncher& shell_;
  VersionTimer& timer_;
};

}  // namespace varnel
