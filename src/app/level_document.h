// The level the window edits: its settings, the tool names, VARNEL's files
// folder, the level's versions and the stored settings, with the operations the
// window offers, each named for what it does. It knows no widget: the pages
// write it from their widgets' signals and show what it tells them has changed.
// Boxes, dialogs, launches and the version timer are reached through the
// interfaces of core/interfaces.h, so tests run it without a screen.
//
// Setting a value (SetText, SetFlag, SetOption, ...) runs nothing else; the
// operations (SwitchZhlt, ChangeVersionMinutes, ...) are what a user's click or
// typing does.
#pragma once

#include <QObject>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compile/save_queue.h"
#include "core/files_folder.h"
#include "core/interfaces.h"
#include "core/level_settings.h"
#include "core/startup.h"
#include "games/game_finder.h"
#include "settings/settings_keys.h"
#include "versions/level_versions.h"

namespace varnel {
class ConsoleQueue;
struct CompileChoice;
}  // namespace varnel

namespace varnel {

// The quiet after a change of a setting before the settings file is written.
inline constexpr int kSettingsQuietMilliseconds = 500;

class LevelDocument : public QObject {
  Q_OBJECT
 public:
  LevelDocument(Prompts& prompts, Dialogs& dialogs, ShellLauncher& shell, VersionTimer& timer,
                SaveWatcher& saves);

  // ---- What it holds ----
  const LevelSettings& settings() const { return settings_; }
  // VARNEL's own files (the WAD list, stored settings, versions; see FilesFolder).
  const std::string& files_dir() const { return files_dir_; }
  const std::string& settings_path() const { return settings_path_; }
  bool auto_mode() const { return auto_mode_; }
  // The stored settings, by name, as listed last.
  const std::vector<std::string>& preset_names() const { return presets_; }
  // The versions of the level listed last (RefreshVersionList).
  const LevelVersions& versions() const { return listed_; }
  // Whether the version panel takes input: "Version Control ON" as it was last
  // applied (EnableVersionControls).
  bool version_controls_enabled() const { return version_controls_enabled_; }

  // Where VARNEL's files and the settings file are, for a document that is not
  // started from a command line (Start sets both).
  void UseFiles(const std::string& files_dir, const std::string& settings_path);
  // Whether the program's folder takes a new file; tests answer for a read-only folder.
  void SetProgramFolderProbe(FolderProbe probe) { program_folder_probe_ = std::move(probe); }

  // ---- Values, as the user or a test sets them ----
  void SetText(LevelField field, const std::string& text);
  void SetFlag(LevelField field, bool on);
  void SetOption(const OptionRow& row, const OptionValue& value);
  void SetOptionOn(const OptionRow& row, bool on);
  void SetOptionText(const OptionRow& row, const std::string& text);
  void SetStageOn(Stage stage, bool on) { SetOptionOn(StageToggle(stage), on); }
  // Kept within kTimerMinMinutes to kTimerMaxMinutes.
  void SetVersionMinutes(int minutes);
  void SetWads(const std::vector<std::string>& wads);
  void SetBatch(const std::vector<std::string>& lines);
  void SetRad(const std::vector<std::string>& lines);
  void SetToolNames(const std::array<std::string, 4>& names);

  // ---- Start-up and closing ----
  // args: the running program file, then the command-line arguments. Opens the
  // settings, then compiles when asked to (CompileIfAuto).
  void Start(const std::vector<std::string>& args);
  // Start without the compile: the window runs CompileIfAuto once it is on
  // screen, so that the compile's questions stand over it.
  void Open(const std::vector<std::string>& args);
  // With -auto: COMPILE, when MAP, BSP dir, Tools dir and Half-Life are filled in.
  void CompileIfAuto();
  void Close();

  // ---- The compile ----
  std::string MapBaseName() const;
  std::string CommandLine(Stage stage) const;
  // The batch file COMPILE writes and runs: "varnel.bat" in the tools folder.
  std::string BatchFilePath() const;
  // The batch editor's lines generated anew from the stages.
  void GenerateBatch();
  // The hint of the stage's toggle: its command line as COMPILE would write it now.
  std::string StageHint(Stage stage) const;
  // The Tools dir field's hint: the tools that will run, each found or not.
  std::string ToolsHint() const;
  // Before a compile: when named tools are missing and the tools folder holds
  // known ones for their stages, asks to use them; yes writes their names into
  // the settings file's section in use. False when the user cancels.
  bool OfferFoundTools();
  // Where a picker opens for a field that holds `value`.
  std::string PickerStart(const std::string& value) const;
  // Before a compile: the level's WADs that CSG will not find, shown with
  // "Compile anyway" and "Cancel"; true when there are none or the user goes on.
  bool LevelWadsFoundOrAccepted();
  // Before a compile: a BSP folder that is not there is offered to be made;
  // true when it is there (or the batch copies nothing).
  bool BspFolderThereOrMade();
  // Before a compile without CSG: a .err left by a failed compile, which makes
  // BSP, VIS and RAD refuse, is offered to be removed; the compile goes on
  // either way, unless the user cancels (false).
  bool OfferStaleErrRemoval();
  // Before COMPILE when the level can be compiled entity-only: asks how, or
  // whether at all when nothing changed; false when the user cancels.
  bool AskCompileKind(CompileChoice& choice);
  // Writes the batch and runs it in a compile console; while a console is
  // compiling, offers "Add to the queue" to compile the level after it there.
  // When only entities the game reads changed since the last clean compile,
  // asks first whether to compile them alone.
  void Compile();
  // The running console's queue COMPILE asks (nullptr: the queue folder in
  // VARNEL's files folder); the tests hand a fake.
  void UseConsoleQueue(ConsoleQueue* queue) { console_queue_ = queue; }
  void StartGame();

  // ---- Compile on save ----
  // How long a saved level must stay unwritten before it compiles.
  // "Compile on save" clicked: the level's file is watched, or no longer.
  void SwitchCompileOnSave(bool on);
  // The watcher saw the level's file change.
  void LevelFileChanged();
  // A wait asked of the watcher is over: a save that has become quiet
  // compiles, entity-only when it can, unless a compile it started still runs.
  void SaveWaitOver();
  bool save_compile_running() const { return saves_.running(); }

  // ---- The settings file and stored settings ----
  void SaveSettings(const std::string& path);
  void LoadSettings(const std::string& path);
  // "ZHLT Support ON" clicked: the file is saved and loaded again, so the
  // section of tool names in use changes.
  void SwitchZhlt(bool on);
  void SaveStoredSettings(const std::string& path);
  void LoadStoredSettings(const std::string& path);
  void RefreshStoredSettingsList();
  std::string StoredSettingsFile(const std::string& name) const;
  void StorePreset();
  void LoadPreset(const std::string& name);
  void DeletePreset(const std::string& name);
  void AddWadFile();
  void RemoveWad(int index);

  // ---- Versions ----
  std::int64_t MapFileAge() const;
  void RefreshVersionList();
  void EnableVersionControls();
  void SwitchVersionControl(bool on);
  // The MAP field was left: the list follows the level named there.
  void LevelFieldLeft();
  void TakeVersion();
  void SwitchAutomaticVersions(bool on);
  // The minutes typed or stepped: the count starts anew.
  void ChangeVersionMinutes(int minutes);
  void VersionTimerTicked();
  void RestoreVersion(int number);
  void DeleteVersion(int number);
  void ClearVersions();
  // WORLDCRAFT: the level's .rmf, or where it has none its .map, in the program
  // the desktop opens the file with; says why when neither is there.
  void OpenLevelInEditor();
  // A version's file of the level's own kind (.rmf when the level has one).
  void OpenVersionInEditor(int number);
  // The level is kept as an .rmf beside its .map: what WORLDCRAFT and a
  // version's double click open.
  bool LevelHasRmf() const;
  // A version's .map file, which holds when it was taken.
  std::string VersionMapFile(int number) const;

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

  // ---- Writing the settings as they change ----
  // The settings file is written a short quiet after a change of a setting
  // (not while the file is read), so that varnel-cli and a second window see
  // it; `timer` times the quiet and is told of in SettingsQuietOver.
  void WriteSettingsOnChange(VersionTimer& timer);
  void SettingsQuietOver();

  // ---- The game's installs (level_document_games.cpp) ----
  // Where games are looked for; without this, the system's Steam folders and
  // the folders the settings file adds.
  void SetGamePlaces(games::GamePlaces places) { game_places_ = std::move(places); }
  // The level editors whose folders a first run looks in for the compile
  // tools; without this, the programs the system opens level files with.
  void SetEditorPrograms(std::vector<std::string> programs) {
    editor_programs_ = std::move(programs);
  }
  // Half-Life and its mods as they are installed now, kept for UseGame.
  const games::FoundGames& FindGames();
  const games::FoundGames& found_games() const { return found_games_; }
  // A found game chosen: the game program, its mod's maps folder as the BSP
  // folder (made when missing, after asking) and the mod's -game.
  void UseGame(const games::FoundGame& game);
  // A game folder the user picks is looked in from now on (kept in the
  // settings file's [games] section).
  void AddGameFolder();

  // The start's offer: a found game while the game field is empty, or on a
  // first run a tools folder holding known tools, to fill in with one click.
  // Nothing is written until it is taken.
  struct FirstRunOffer {
    std::string text;                      // "Half-Life found in ... — use it"
    std::optional<games::FoundGame> game;  // a game to use
    std::string tools_folder;              // or a tools folder
    std::string place;                     // the folder the text names
  };
  const std::optional<FirstRunOffer>& first_run_offer() const { return offer_; }
  void TakeFirstRunOffer();
  void DismissFirstRunOffer();

 signals:
  // A value that is no catalogue row.
  void fieldChanged(varnel::LevelField field);
  // A catalogue row's value, by its place in the catalogue.
  void optionChanged(std::size_t index);
  void wadsChanged();
  void batchChanged();
  void radChanged();
  void presetsChanged();
  void versionsChanged();
  void versionControlsEnabledChanged(bool on);
  void firstRunOfferChanged();

 private:
  void VersionMinutesChanged();
  // on_save: a save's compile, which asks nothing it can decide itself.
  void RunCompile(bool on_save);
  void WatchForSaves();
  void LookAtSavesLater();
  void ShowLoaded(const LevelSettings& loaded, const SettingsKey& key);
  void SettingsChanged();

  Prompts& prompts_;
  Dialogs& dialogs_;
  ShellLauncher& shell_;
  ConsoleQueue* console_queue_ = nullptr;
  VersionTimer& timer_;
  SaveWatcher& save_watcher_;
  SaveQueue saves_{std::chrono::milliseconds(kSaveQuietMilliseconds)};
  // The file that stands while a save's compile runs (BeginCompiledFrom).
  std::string save_compiling_;
  LevelSettings settings_;
  std::string files_dir_;
  std::string settings_path_;
  bool auto_mode_ = false;
  FolderProbe program_folder_probe_;  // empty: the system's probe
  std::vector<std::string> presets_;
  LevelVersions listed_{"", ""};
  // Counts the lists of versions, so that an answer given after a refresh
  // (a timer tick while a question was open) acts on nothing.
  std::uint64_t listings_ = 0;
  bool version_controls_enabled_ = true;
  // Writing the settings as they change: the quiet's timer, whether the
  // settings file is being read at the start, and whether the last write failed.
  VersionTimer* settings_quiet_ = nullptr;
  bool reading_settings_ = false;
  bool settings_write_failed_ = false;

  // The game's installs and the first run's offers.
  void MakeFirstRunOffer();
  games::GamePlaces GamePlaces() const;
  std::optional<games::GamePlaces> game_places_;
  std::optional<std::vector<std::string>> editor_programs_;
  games::FoundGames found_games_;
  bool first_run_ = false;
  bool game_offered_ = false;
  std::optional<FirstRunOffer> offer_;
};

}  // namespace varnel
