/*
 * Carries out the window's actions: start-up, compiling, settings files, stored settings, the WAD
 * list and the versions of a level. The controls themselves hold the level's settings, and this
 * object adds only what no control shows, such as the tool names, the paths and the versions
 * listed last. FormShow has to run first, because it sets the FilesDir and SettingsPath that the
 * other actions use. The entries of "listFile" and the numbers in listed_ are filled together and
 * matched by index, so both change only in RefreshVersionList.
 */
#include "app/form_logic.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/form_binding.h"
#include "compile/batch_script.h"
#include "compile/console_args.h"
#include "compile/stage_lines.h"
#include "compile/stale_err.h"
#include "compile/tool_finder.h"
#include "compile/wad_check.h"
#include "map/map_file.h"
#include "platform/platform.h"
#include "settings/presets.h"
#include "settings/settings_file.h"
#include "settings/wad_list.h"

namespace varnel {

namespace {
// The controls that "Version Control ON" enables and disables.
constexpr const char* kVersionControls[] = {
    "listFile",    "btnVCRefresh", "btnVCUpdate", "btnVCRollback", "btnVCAuto",
    "btnVCDelete", "btnVCClear",   "edVCTimer",   "udVCTimer",     "btnVCOverwrite",
};
}  // namespace

// The interfaces are kept as references and not owned, so they must live as long as this object.
// ToolNames starts with the default names, which lets Settings() work before FormShow.
FormLogic::FormLogic(Controls& ui, Prompts& prompts, Dialogs& dialogs, ShellLauncher& shell,
                     VersionTimer& timer)
    : ToolNames(LevelSettings().tool_names),
      ui_(ui),
      prompts_(prompts),
      dialogs_(dialogs),
      shell_(shell),
      timer_(timer) {}

// Each call reads the controls afresh into a new object. A handler that needs several values to
// agree takes one copy and works from that.
LevelSettings FormLogic::Settings() const {
  return ReadLevel(ui_, ToolNames);
}

// ---- Start-up and shutdown ----

void FormLogic::FormShow(const std::vector<std::string>& args) {
  // The paths are settled before anything else, since the steps below read FilesDir or
  // SettingsPath.
  StartupValues v = ComputeStartupValues(args, ProgramFolderProbe);
  FilesDir = v.FilesDir;
  SettingsPath = v.SettingsPath;
  AutoMode = v.AutoMode;

  // The stored-settings list reads the files folder, which also becomes the
  // current folder, so relative paths and the folder picker start there.
  EnterFilesFolder(FilesDir);
  RefreshStoredSettingsList();

  // LoadSettings hands the current settings to the load, tool names included, so these go back to
  // the defaults first.
  ToolNames = LevelSettings().tool_names;
  LoadSettings(SettingsPath);
  // The load has just filled the MAP field, which names the level whose versions are listed.
  RefreshVersionList();

  const LevelSettings s = Settings();
  // An automatic compile starts only when the BSP folder, tools folder, game and map are all
  // filled in. Compile can still ask its questions then.
  if (AutoMode && !s.bsp_folder.empty() && !s.tools_folder.empty() && !s.game.empty() &&
      !s.map.empty()) {
    Compile();
  }
}

void FormLogic::FormDestroy() {
  SaveSettings(SettingsPath);
}

// ---- Compile pipeline ----

std::string FormLogic::MapBaseName() const {
  return LevelName(ui_.Text(FieldControl(LevelField::Map)));
}

std::string FormLogic::CommandLine(Stage stage) const {
  const LevelSettings s = Settings();
  // The line and the tools in it come from the same copy of the settings, so they cannot differ.
  return StageLine(s, stage, ToolRunFor(s));
}

std::string FormLogic::BatchFilePath() const {
  // The namespace is needed: a plain BatchFilePath would find this member, which takes no
  // argument.
  return varnel::BatchFilePath(Settings());
}

void FormLogic::GenerateBatch() {
  const LevelSettings s = Settings();
  // Replaces the whole text of the batch editor, including lines the user typed. Compile comes
  // here only when the settings ask for a generated batch.
  ui_.SetItems("memoBAT", StageBatch(s, ToolRunFor(s)));
}

std::string FormLogic::StageHint(Stage stage) const {
  const LevelSettings s = Settings();
  return varnel::StageHint(s, stage, ToolRunFor(s));
}

std::string FormLogic::ToolsHint() const {
  return varnel::ToolsHint(Settings());
}

void FormLogic::OfferFoundTools() {
  const LevelSettings s = Settings();
  const std::vector<ToolSwap> swaps = ToolSwaps(s);
  // Without swaps the question is not asked, and on "No" both the file and the names in use stay
  // as they are.
  if (swaps.empty() || !prompts_.Choose(ToolSwapQuestion(swaps), "Yes", "No")) return;
  // The user's choice, kept for the next runs in the section in use.
  varnel::SaveToolNames(SettingsPath, s.zhlt, SwappedToolNames({}, swaps));
  // The file was given the swaps over an empty set of names; here they go over the names in use.
  // Settings() then passes the new names on to the batch that Compile generates next.
  ToolNames = SwappedToolNames(ToolNames, swaps);
}

bool FormLogic::LevelWadsFoundOrAccepted() {
  const LevelSettings s = Settings();
  // The names come from the level's map file, not from the WAD list in the window.
  const std::vector<MissingWad> missing = LevelMissingWads(s, map::LevelWadKey(s.map));
  if (missing.empty()) return true;
  std::string text = missing.size() == 1 ? "CSG will not find this WAD file of the level:\n"
                                         : "CSG will not find these WAD files of the level:\n";
  for (const std::string& line : MissingWadLines(missing)) text += "\n" + line;
  text +=
      "\n\nThe level's \"wad\" key names them. CSG looks for each as it is written there, from "
      "the tools folder, and stops at the first it cannot open.";
  return prompts_.Choose(text, "Compile anyway", "Cancel");
}

bool FormLogic::BspFolderThereOrMade() {
  const std::string folder = CopyTargetFolder(Settings());
  if (folder.empty() || platform::DirectoryExists(folder)) return true;
  if (!prompts_.Choose("The BSP folder does not exist:\n" + folder +
                           "\n\nCOMPILE copies the compiled level into it. Create the folder?",
                       "Create", "Cancel"))
    return false;
  std::error_code error;
  // With the error code passed in, a failure is reported there instead of thrown. The code is not
  // looked at, because the check that follows decides by whether the folder exists now.
  std::filesystem::create_directories(folder, error);
  if (platform::DirectoryExists(folder)) return true;
  prompts_.ShowMessage(kFolderNotMade + folder);
  return false;
}

void FormLogic::OfferStaleErrRemoval() {
  const std::string err = StaleErrFile(Settings());
  if (err.empty()) return;
  // The file is deleted only after "Remove it", since the second operand is evaluated only when
  // the first is true. The message therefore appears only for a deletion that was asked for and
  // failed.
  if (prompts_.Choose(StaleErrFinding(err) + "\n\nRemove it and compile?", "Remove it",
                      "Keep it") &&
      !platform::DeleteFile(err))
    prompts_.ShowMessage("Cannot remove " + err + ".");
}

// Runs the checks, writes the batch file and starts the console on it. Cancelling at the folder or
// WAD question returns before the batch editor and the batch file are touched, but a folder
// already made or tool names already accepted stay. The offer of found tools must come before
// GenerateBatch, which writes the names that the offer may have changed.
void FormLogic::Compile() {
  const LevelSettings before = Settings();
  if (before.generate_batch && before.map.empty()) {
    prompts_.ShowMessage("There is no level to compile: choose its .map file in the MAP field.");
    return;
  }
  if (!BspFolderThereOrMade()) return;
  OfferFoundTools();
  if (!LevelWadsFoundOrAccepted()) return;
  OfferStaleErrRemoval();
  // Read again instead of using `before`, because the steps in between may have changed the
  // settings.
  if (Settings().generate_batch) GenerateBatch();
  // The editor's text as it stands: generated above, or typed or loaded by the user.
  const LevelSettings s = Settings();
  const std::string batch = varnel::BatchFilePath(s);
  // The file must be complete before the launch below, which hands its path to the console.
  platform::SaveLines(batch, s.batch);
  // The console offers the game after a clean run, or starts it at once.
  std::vector<std::string> options = ConsoleGameOptions(GameOnLevel(s), s.play_when_done);
  // The console keeps each compile's figures in VARNEL's files folder.
  if (!FilesDir.empty()) options.insert(options.end(), {"--files", FilesDir});
  shell_.ShellLaunch(batch, JoinCommandLine(options), s.tools_folder, kShowNormal);
}

void FormLogic::StartGame() {
  // Nothing happens when the settings yield no game to start.
  if (const std::optional<GameStart> game = GameOnLevel(Settings()))
    shell_.ShellLaunch(game->program, game->parameters, game->folder, kShowNormal);
}

// ---- Settings ----

void FormLogic::SaveSettings(const std::string& path) {
  varnel::SaveSettings(path, FilesDir, Settings());
}

// Loads a settings file over the values now in the controls, then shows the result key by key. The
// state taken at the start tells which switches really changed, so that their handlers run only
// for a change. The ZHLT switch waits until the end because turning it on saves and loads once
// more.
void FormLogic::LoadSettings(const std::string& path) {
  const LevelSettings before = Settings();
  const LevelSettings loaded = varnel::LoadSettings(path, FilesDir, {}, before);
  for (const SettingsKey& k : SettingsKeys()) {
    if (k.field == LevelField::Zhlt) {
      continue;  // set after everything else
    } else if (k.field == LevelField::VersionMinutes) {
      // Shown first, because VersionMinutesChanged takes the minutes from the control and not from
      // `loaded`.
      ShowKey(ui_, loaded, k);
      // The count starts anew only when the minutes changed: a load that brings
      // the same minutes (a click on "ZHLT Support ON", say) keeps the count
      // running. The first load sets the interval from the timer's 1 s default.
      if (timer_.Interval() != MinutesToMilliseconds(loaded.versions.minutes))
        VersionMinutesChanged();
    } else if (k.field == LevelField::VersionControl) {
      // The control has to hold the new state before the handler runs, as EnableVersionControls
      // reads it from there.
      ShowKey(ui_, loaded, k);
      if (loaded.version_control != before.version_control) VersionControlSwitched();
    } else {
      ShowKey(ui_, loaded, k);
    }
  }
  // No control holds the tool names, so they are copied here. This comes before ZhltSwitched,
  // whose save would otherwise write the old names.
  ToolNames = loaded.tool_names;
  ui_.SetItems("listWAD", loaded.wads);

  // Needed even when version control did not change, since the load may have changed the automatic
  // versions button, on which the timer also depends.
  EnableVersionControls();

  // The nested load does not come in here again: by then the box is checked, so its own
  // `before.zhlt` is true and the repetition ends after one round.
  if (loaded.zhlt && !before.zhlt) {
    // Checking the box is a click: it saves the file and loads it again.
    ui_.SetChecked(FieldControl(LevelField::Zhlt), true);
    ZhltSwitched();
  }
}

void FormLogic::ZhltSwitched() {
  // Saving first keeps what the user has entered, since the load puts the file's values into the
  // controls.
  SaveSettings(SettingsPath);
  LoadSettings(SettingsPath);
}

void FormLogic::SaveStoredSettings(const std::string& path) {
  SavePreset(path, Settings());
  RefreshStoredSettingsList();
}

void FormLogic::LoadStoredSettings(const std::string& path) {
  // Only the keys from StageSettingsKeys reach the controls. The tool names in use are left alone,
  // whatever the loaded settings hold.
  ShowKeys(ui_, LoadPreset(path, {}, Settings()), StageSettingsKeys());
  EnableVersionControls();
}

void FormLogic::RefreshStoredSettingsList() {
  const std::vector<std::string> names = ListPresets(FilesDir);
  ui_.SetItems("listSettings", names);
  // The first entry becomes the selected one after each refresh, so an earlier selection is not
  // kept; -1 selects nothing in an empty list.
  ui_.SetItemIndex("listSettings", names.empty() ? -1 : 0);
}

std::string FormLogic::StoredSettingsFileName() const {
  const std::optional<std::string> name = ui_.SelectedItem("listSettings");
  return name ? PresetPath(FilesDir, *name) : std::string();
}

void FormLogic::StorePreset() {
  const std::optional<std::string> typed = dialogs_.AskStoredSettingsName();
  // A cancelled dialog and an empty name both end this silently, while a name that cannot become a
  // path is answered with a message.
  if (!typed || typed->empty()) return;
  const std::optional<std::string> path = PresetPathForName(FilesDir, *typed);
  if (!path) {
    prompts_.ShowMessage(PresetNameRefused(*typed));
    return;
  }
  SaveStoredSettings(*path);
}

void FormLogic::LoadSelectedPreset() {
  if (ui_.ItemIndex("listSettings") < 0) return;
  LoadStoredSettings(StoredSettingsFileName());
}

void FormLogic::DeleteSelectedPreset() {
  if (ui_.ItemIndex("listSettings") < 0) return;
  const std::string path = StoredSettingsFileName();
  if (!platform::FileExists(path)) return;
  DeletePreset(path);
  RefreshStoredSettingsList();
}

void FormLogic::AddWadFile() {
  const std::optional<std::string> chosen = dialogs_.OpenFile("Select WAD File", kFilterWad);
  if (!chosen) return;
  std::vector<std::string> items = ui_.Items("listWAD");
  // Taken before the list is replaced, so that the same row can be selected again afterwards.
  const int selected = ui_.ItemIndex("listWAD");
  if (!AddWad(items, *chosen)) return;
  ui_.SetItems("listWAD", items);
  ui_.SetItemIndex("listWAD", selected);
}

void FormLogic::RemoveSelectedWad() {
  const int index = ui_.ItemIndex("listWAD");
  std::vector<std::string> items = ui_.Items("listWAD");
  // An index of -1 means that no row is selected. The upper bound keeps the erase within the
  // copied list.
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  items.erase(items.begin() + index);
  ui_.SetItems("listWAD", items);
}

// ---- Version control ----

std::int64_t FormLogic::MapFileAge() const {
  const std::string map = ui_.Text(FieldControl(LevelField::Map));
  // 0 means that there is no level or no file, and VersionTimerTicked then takes no version.
  if (map.empty() || !platform::FileExists(map)) return 0;
  return platform::FileAge(map);
}

// Lists the versions of the level now in the MAP field. Row i of "listFile" shows the version
// numbered listed_.Numbers()[i], and SelectedVersion relies on that order. Text typed into the
// field later does not affect listed_ until the next refresh.
void FormLogic::RefreshVersionList() {
  ui_.SetItems("listFile", {});
  listed_ = LevelVersions(VersionFolder(FilesDir), ui_.Text(FieldControl(LevelField::Map)));
  std::vector<std::string> entries;
  for (int n : listed_.Numbers()) entries.push_back(listed_.Name(n));
  if (!entries.empty()) ui_.SetItems("listFile", entries);
}

std::optional<int> FormLogic::SelectedVersion() const {
  const int index = ui_.ItemIndex("listFile");
  const std::vector<int>& numbers = listed_.Numbers();
  // A missing selection is ruled out before the cast below, which would turn -1 into a huge index.
  if (!ui_.SelectedItem("listFile") || index >= static_cast<int>(numbers.size()))
    return std::nullopt;
  return numbers[static_cast<std::size_t>(index)];
}

void FormLogic::EnableVersionControls() {
  const bool on = ui_.Checked(FieldControl(LevelField::VersionControl));
  for (const char* name : kVersionControls) ui_.SetEnabled(name, on);
  // The timer needs both version control and the automatic versions button; with either one off it
  // stops.
  timer_.SetEnabled(on && ui_.Down(FieldControl(LevelField::AutomaticVersions)));
}

void FormLogic::VersionControlSwitched() {
  EnableVersionControls();
}

void FormLogic::MapFieldLeft() {
  if (ui_.Checked(FieldControl(LevelField::VersionControl))) RefreshVersionList();
}

void FormLogic::RefreshVersionsClicked() {
  RefreshVersionList();
}

void FormLogic::TakeVersion() {
  // listed_ may still belong to an earlier level, so it is brought up to date with the MAP field
  // before a version is taken. The refresh at the end then shows the new version.
  RefreshVersionList();
  if (listed_.HasLevel()) {
    const LevelVersions::Taken taken = listed_.Take(Settings().versions.overwrite);
    // Reported once the files are settled: a timer tick may run while a box is open.
    if (taken.empty_level) prompts_.ShowMessage(kEmptyLevel);
    if (taken.no_free_number) prompts_.ShowMessage(kNoFreeNumber);
    if (taken.folder_missing) prompts_.ShowMessage(kFolderNotMade + listed_.Folder());
    // Each failed copy gets its own message, so two failures show two boxes.
    for (int i = 0; i < taken.failed_copies; ++i) prompts_.ShowMessage(kCopyFailed);
  }
  RefreshVersionList();
}

void FormLogic::AutomaticVersionsSwitched() {
  // The button's own state is enough here, because "btnVCAuto" is disabled while version control
  // is off.
  timer_.SetEnabled(ui_.Down(FieldControl(LevelField::AutomaticVersions)));
}

// The timer is stopped while its interval changes and started again only when automatic versions
// are on, so the count begins anew with the new length.
void FormLogic::VersionMinutesChanged() {
  timer_.SetEnabled(false);
  timer_.SetInterval(MinutesToMilliseconds(ui_.Position(FieldControl(LevelField::VersionMinutes))));
  if (ui_.Down(FieldControl(LevelField::AutomaticVersions))) timer_.SetEnabled(true);
}

void FormLogic::VersionTimerTicked() {
  // Stopped during the work, so that no second tick arrives while a message box of this one is
  // open.
  timer_.SetEnabled(false);
  // The count restarts when the tick's work is done, also when that work fails,
  // unless the user switched timed versions off while a box of that work was open.
  struct Restart {
    VersionTimer& timer;
    // Held by reference, so the destructor sees the controls as they are when the tick ends, not
    // as they were when it began.
    const Controls& ui;
    ~Restart() {
      timer.SetEnabled(ui.Checked(FieldControl(LevelField::VersionControl)) &&
                       ui.Down(FieldControl(LevelField::AutomaticVersions)));
    }
  } restart{timer_, ui_};
  const std::int64_t age = MapFileAge();
  // A version is taken only when the map file is newer than the age listed_ holds. With 100
  // listed, a file age of 100 does nothing and 101 takes a version.
  if (age > 0 && age > listed_.MapAge()) TakeVersion();
}

void FormLogic::RestoreSelectedVersion() {
  if (!SelectedVersion()) return;
  if (!prompts_.ConfirmOkCancel(kRestoreQuestion, kRestoreCaption)) return;
  // A timer tick inside the question may have refreshed the list, leaving nothing
  // selected: then nothing is rolled back.
  const std::optional<int> version = SelectedVersion();
  if (!version) return;
  if (const std::optional<std::string> other = listed_.TakenOfOtherLevel(*version)) {
    if (!prompts_.ConfirmOkCancel(
            OtherLevelQuestion(listed_.Name(*version), *other, listed_.LevelFile()),
            kRestoreCaption))
      return;
  }
  // Restore returns how many copies failed. Each is reported, and the list is refreshed whether or
  // not there were failures.
  const int failed = listed_.Restore(*version);
  for (int i = 0; i < failed; ++i) prompts_.ShowMessage(kCopyFailed);
  RefreshVersionList();
}

// Deletes at once, without the question that ClearVersions asks.
void FormLogic::DeleteSelectedVersion() {
  const std::optional<int> version = SelectedVersion();
  if (!version) return;
  listed_.Delete(*version);
  RefreshVersionList();
}

void FormLogic::ClearVersions() {
  // With no listed level the folder formed would be "vc" itself: nothing is asked
  // and nothing deleted there. The versions are read after the question, so a
  // version a tick took meanwhile goes too.
  if (listed_.HasLevel() && platform::DirectoryExists(listed_.Folder()) &&
      prompts_.ConfirmOkCancel(kClearQuestion, kClearCaption)) {
    listed_.Clear();
  }
  RefreshVersionList();
}

// ---- Opening a level in the editor ----

void FormLogic::OpenLevelInEditor() {
  const std::string map = ui_.Text(FieldControl(LevelField::Map));
  if (map.empty()) return;
  const std::string dir = platform::ExtractFilePath(map);
  // The editor's file is looked for beside the map under the same level name. When there is none,
  // nothing is launched.
  const std::string file = JoinPath(dir, LevelName(map) + ".rmf");
  if (platform::FileExists(file)) shell_.ShellLaunch(file, "", dir, kShowNormal);
}

void FormLogic::OpenSelectedVersionInEditor() {
  const std::optional<int> version = SelectedVersion();
  if (!version) return;
  const std::string folder = listed_.Folder();
  // The version's own file in the versions folder is opened, not a copy, so saving it in the
  // editor changes that version.
  const std::string file = JoinPath(folder, listed_.Name(*version) + ".rmf");
  if (platform::FileExists(file)) shell_.ShellLaunch(file, "", folder, kShow);
}

}  // namespace varnel
