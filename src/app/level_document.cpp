#include "app/level_document.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "compile/batch_script.h"
#include "compile/compile_queue.h"
#include "compile/console_args.h"
#include "compile/entity_compile.h"
#include "compile/stage_lines.h"
#include "compile/stale_err.h"
#include "compile/tool_finder.h"
#include "compile/wad_check.h"
#include "core/rtf_text.h"
#include "map/map_file.h"
#include "platform/platform.h"
#include "settings/presets.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "settings/wad_list.h"

namespace varnel {

LevelDocument::LevelDocument(Prompts& prompts, Dialogs& dialogs, ShellLauncher& shell,
                             VersionTimer& timer, SaveWatcher& saves)
    : prompts_(prompts), dialogs_(dialogs), shell_(shell), timer_(timer), save_watcher_(saves) {}

void LevelDocument::UseFiles(const std::string& files_dir, const std::string& settings_path) {
  files_dir_ = files_dir;
  settings_path_ = settings_path;
}

// ---- Values ----

void LevelDocument::SetText(LevelField field, const std::string& text) {
  std::string& value = TextField(settings_, field);
  if (value == text) return;
  value = text;
  emit fieldChanged(field);
}

void LevelDocument::SetFlag(LevelField field, bool on) {
  bool& value = FlagField(settings_, field);
  if (value == on) return;
  value = on;
  emit fieldChanged(field);
}

void LevelDocument::SetOption(const OptionRow& row, const OptionValue& value) {
  OptionValue& kept = settings_.Option(row);
  if (kept == value) return;
  kept = value;
  emit optionChanged(OptionIndex(row));
}

void LevelDocument::SetOptionOn(const OptionRow& row, bool on) {
  OptionValue value = settings_.Option(row);
  value.on = on;
  SetOption(row, value);
}

void LevelDocument::SetOptionText(const OptionRow& row, const std::string& text) {
  OptionValue value = settings_.Option(row);
  value.text = text;
  SetOption(row, value);
}

void LevelDocument::SetVersionMinutes(int minutes) {
  minutes = std::clamp(minutes, kTimerMinMinutes, kTimerMaxMinutes);
  if (settings_.versions.minutes == minutes) return;
  settings_.versions.minutes = minutes;
  emit fieldChanged(LevelField::VersionMinutes);
}

void LevelDocument::SetWads(const std::vector<std::string>& wads) {
  if (settings_.wads == wads) return;
  settings_.wads = wads;
  emit wadsChanged();
}

void LevelDocument::SetBatch(const std::vector<std::string>& lines) {
  if (settings_.batch == lines) return;
  settings_.batch = lines;
  emit batchChanged();
}

void LevelDocument::SetRad(const std::vector<std::string>& lines) {
  if (settings_.rad == lines) return;
  settings_.rad = lines;
  emit radChanged();
}

void LevelDocument::SetToolNames(const std::array<std::string, 4>& names) {
  settings_.tool_names = names;
}

// ---- Start-up and closing ----

void LevelDocument::Start(const std::vector<std::string>& args) {
  Open(args);
  CompileIfAuto();
}

void LevelDocument::Open(const std::vector<std::string>& args) {
  const StartupValues v = ComputeStartupValues(args, program_folder_probe_);
  files_dir_ = v.FilesDir;
  settings_path_ = v.SettingsPath;
  auto_mode_ = v.AutoMode;
  first_run_ = !platform::FileExists(settings_path_);

  // The stored-settings list reads the files folder, which also becomes the
  // current folder, so relative paths and the folder picker start there.
  EnterFilesFolder(files_dir_);
  RefreshStoredSettingsList();

  SetToolNames(LevelSettings().tool_names);
  reading_settings_ = true;
  LoadSettings(settings_path_);
  reading_settings_ = false;
  RefreshVersionList();
  MakeFirstRunOffer();
}

void LevelDocument::CompileIfAuto() {
  const LevelSettings& s = settings_;
  if (auto_mode_ && !s.bsp_folder.empty() && !s.tools_folder.empty() && !s.game.empty() &&
      !s.map.empty()) {
    Compile();
  }
}

void LevelDocument::Close() {
  if (settings_quiet_) settings_quiet_->SetEnabled(false);
  SaveSettings(settings_path_);
}

// ---- Writing the settings as they change ----

void LevelDocument::WriteSettingsOnChange(VersionTimer& timer) {
  settings_quiet_ = &timer;
  timer.SetEnabled(false);
  timer.SetInterval(kSettingsQuietMilliseconds);
  connect(this, &LevelDocument::fieldChanged, this, &LevelDocument::SettingsChanged);
  connect(this, &LevelDocument::optionChanged, this, &LevelDocument::SettingsChanged);
  connect(this, &LevelDocument::wadsChanged, this, &LevelDocument::SettingsChanged);
}

void LevelDocument::SettingsChanged() {
  if (reading_settings_ || !settings_quiet_ || settings_path_.empty()) return;
  // Each change starts the quiet anew.
  settings_quiet_->SetEnabled(false);
  settings_quiet_->SetEnabled(true);
}

void LevelDocument::SettingsQuietOver() {
  if (!settings_quiet_ || !settings_quiet_->Enabled()) return;
  settings_quiet_->SetEnabled(false);
  try {
    SaveSettings(settings_path_);
    settings_write_failed_ = false;
  } catch (const platform::FileError& e) {
    // Said once; the next change tries again, and closing says it again.
    if (!std::exchange(settings_write_failed_, true)) prompts_.ShowError(e.what());
  }
}

// ---- The compile ----

std::string LevelDocument::MapBaseName() const {
  return LevelName(settings_.map);
}

std::string LevelDocument::CommandLine(Stage stage) const {
  return StageLine(settings_, stage, ToolRunFor(settings_));
}

std::string LevelDocument::BatchFilePath() const {
  return varnel::BatchFilePath(settings_);
}

void LevelDocument::GenerateBatch() {
  SetBatch(StageBatch(settings_, ToolRunFor(settings_)));
}

std::string LevelDocument::StageHint(Stage stage) const {
  return varnel::StageHint(settings_, stage, ToolRunFor(settings_));
}

std::string LevelDocument::ToolsHint() const {
  return varnel::ToolsHint(settings_);
}

bool LevelDocument::OfferFoundTools() {
  const std::vector<ToolSwap> swaps = ToolSwaps(settings_);
  if (swaps.empty()) return true;
  const Prompts::Answer answer = prompts_.Ask(ToolSwapQuestion(swaps), "Yes", "No");
  if (answer != Prompts::Answer::kYes) return answer == Prompts::Answer::kNo;
  // The user's choice, kept for the next runs in the section in use.
  varnel::SaveToolNames(settings_path_, settings_.zhlt, SwappedToolNames({}, swaps));
  SetToolNames(SwappedToolNames(settings_.tool_names, swaps));
  return true;
}

bool LevelDocument::LevelWadsFoundOrAccepted() {
  const std::vector<MissingWad> missing =
      LevelMissingWads(settings_, map::LevelWadKey(settings_.map));
  if (missing.empty()) return true;
  std::string text = missing.size() == 1 ? "CSG will not find this WAD file of the level:\n"
                                         : "CSG will not find these WAD files of the level:\n";
  for (const std::string& line : MissingWadLines(missing)) text += "\n" + line;
  text +=
      "\n\nThe level's \"wad\" key names them. CSG looks for each as it is written there, from "
      "the tools folder, and stops at the first it cannot open.";
  return prompts_.Choose(text, "Compile anyway", "Cancel");
}

bool LevelDocument::BspFolderThereOrMade() {
  const std::string folder = CopyTargetFolder(settings_);
  if (folder.empty() || platform::DirectoryExists(folder)) return true;
  if (!prompts_.Choose("The BSP folder does not exist:\n" + folder +
                           "\n\nCOMPILE copies the compiled level into it. Create the folder?",
                       "Create", "Cancel"))
    return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (platform::DirectoryExists(folder)) return true;
  prompts_.ShowMessage(kFolderNotMade + folder);
  return false;
}

bool LevelDocument::OfferStaleErrRemoval() {
  const std::string err = StaleErrFile(settings_);
  if (err.empty()) return true;
  const Prompts::Answer answer =
      prompts_.Ask(StaleErrFinding(err) + "\n\nRemove it and compile?", "Remove it", "Keep it");
  if (answer == Prompts::Answer::kCancel) return false;
  if (answer == Prompts::Answer::kYes && !platform::DeleteFile(err))
    prompts_.ShowMessage("Cannot remove " + err + ".");
  return true;
}

bool LevelDocument::AskCompileKind(CompileChoice& choice) {
  if (choice.unchanged) {
    choice.entities_only = false;
    return prompts_.Choose("Nothing changed since the last compile.\n\nCompile the level again?",
                           "Compile again", "Cancel");
  }
  const Prompts::Answer answer =
      prompts_.Ask("Since the last compile " + choice.why +
                       ".\n\nCompile the entities alone? CSG writes them into the level's .bsp "
                       "(-onlyents); BSP, VIS and RAD do not run.",
                   "Entities only", "Full compile");
  choice.entities_only = answer == Prompts::Answer::kYes;
  return answer != Prompts::Answer::kCancel;
}

void LevelDocument::Compile() {
  // A click starts afresh: a save's compile whose console never said it ended
  // holds the next saves back no longer.
  saves_.Finished();
  RunCompile(false);
}

void LevelDocument::RunCompile(bool on_save) {
  if (on_save) save_compiling_.clear();
  if (const std::string missing = CompileNeeds(settings_); !missing.empty()) {
    prompts_.ShowMessage(missing);
    return;
  }
  if (!BspFolderThereOrMade() || !OfferFoundTools() || !LevelWadsFoundOrAccepted() ||
      !OfferStaleErrRemoval())
    return;
  const ToolRun run = ToolRunFor(settings_);
  CompileChoice choice;
  std::string why;
  if (settings_.generate_batch) {
    choice = ChooseCompile(settings_, files_dir_, run);
    why = ChoiceText(choice);
    if (choice.entities_only && !on_save) {
      if (!AskCompileKind(choice)) return;
      if (!choice.entities_only) why = "Full compile, as chosen: " + choice.why;
    }
    if (on_save) why = "Saved: " + why;
  }
  std::unique_ptr<ConsoleQueue> folder;
  ConsoleQueue* queue = console_queue_;
  if (!queue && !files_dir_.empty()) {
    folder = std::make_unique<QueueFolder>(QueueFolder::In(files_dir_));
    queue = folder.get();
  }
  const bool console_compiling = queue && queue->Running();
  // A save's compile waits its turn without asking.
  bool queued = console_compiling && on_save;
  if (console_compiling && !on_save) {
    const Prompts::Answer answer =
        prompts_.Ask("A compile is running. Compile " +
                         (MapBaseName().empty() ? std::string("this batch") : MapBaseName()) +
                         " after it, in the same console, or at once in a console of its own?",
                     "Add to the queue", "Compile now");
    if (answer == Prompts::Answer::kCancel) return;
    queued = answer == Prompts::Answer::kYes;
  }
  if (settings_.generate_batch) SetBatch(ChosenBatch(choice, settings_, run));
  // The editor's text as it stands: generated above, or typed or loaded by the user.
  const LevelSettings s = settings_;
  const std::string batch = varnel::BatchFilePath(s);
  platform::SaveLines(batch, s.batch);
  // The console offers the game after a clean run, or starts it at once.
  std::vector<std::string> options = ConsoleGameOptions(GameOnLevel(s), s.play_when_done);
  // The console keeps each compile's figures in VARNEL's files folder.
  if (!files_dir_.empty()) options.insert(options.end(), {"--files", files_dir_});
  // Which compile this is and why, for the console to say.
  if (!why.empty()) options.insert(options.end(), {"--why", why});
  // The console keeps what the compile is made from after a clean run; while
  // that file stands, the compile runs or waits its turn.
  if (!files_dir_.empty() && s.generate_batch && (on_save || choice.level)) {
    if (!console_compiling) DropCompilesUnderWay(files_dir_, LevelName(s.map));
    const CompilingFile compiling = BeginCompiledFrom(s, files_dir_, run, choice);
    if (!compiling.path.empty()) options.insert(options.end(), {"--compiling", compiling.path});
    if (on_save) save_compiling_ = compiling.path;
  }
  // The batch as written goes to the console's queue: the next COMPILE may
  // write the file anew before its turn comes.
  if (queued) {
    queue->Add({platform::ExpandFileName(s.tools_folder), platform::ExpandFileName(batch),
                platform::ReadFileBytes(batch), options});
    return;
  }
  shell_.ShellLaunch(batch, JoinCommandLine(options), s.tools_folder, kShowNormal);
}

// ---- Compile on save ----

void LevelDocument::SwitchCompileOnSave(bool on) {
  SetFlag(LevelField::CompileOnSave, on);
  WatchForSaves();
}

void LevelDocument::WatchForSaves() {
  save_watcher_.Watch(settings_.compile_on_save ? settings_.map : std::string());
}

void LevelDocument::LevelFileChanged() {
  if (!settings_.compile_on_save) return;
  saves_.Changed(save_watcher_.Now());
  LookAtSavesLater();
}

void LevelDocument::LookAtSavesLater() {
  if (!saves_.waiting()) return;
  // While its compile runs, a save looks every second whether it has ended.
  int wait = 1000;
  if (const std::optional<SaveQueue::Clock::time_point> due = saves_.Due())
    wait = static_cast<int>(std::max<std::int64_t>(
        0,
        std::chrono::duration_cast<std::chrono::milliseconds>(*due - save_watcher_.Now()).count()));
  save_watcher_.WaitFor(wait);
}

void LevelDocument::SaveWaitOver() {
  if (saves_.running() && (save_compiling_.empty() || !platform::FileExists(save_compiling_)))
    saves_.Finished();
  if (!settings_.compile_on_save) return;
  const std::string map = settings_.map;
  if (saves_.Start(save_watcher_.Now(), [&map] { return LevelReadsWhole(map); })) {
    RunCompile(true);
    // A compile that did not start leaves nothing running.
    if (save_compiling_.empty()) saves_.Finished();
  }
  LookAtSavesLater();
}

void LevelDocument::StartGame() {
  if (const std::optional<GameStart> game = GameOnLevel(settings_))
    shell_.ShellLaunch(game->program, game->parameters, game->folder, kShowNormal);
}

// ---- The settings file and stored settings ----

void LevelDocument::SaveSettings(const std::string& path) {
  varnel::SaveSettings(path, files_dir_, settings_);
}

// One key's value of a loaded file, as the window shows it: a switch's state or
// a field's text, as the settings table names the key's kind.
void LevelDocument::ShowLoaded(const LevelSettings& loaded, const SettingsKey& key) {
  if (key.field == LevelField::Option) {
    const OptionRow& row = KeyOption(key);
    if (key.kind == KeyKind::Boolean)
      SetOptionOn(row, loaded.Option(row).on);
    else
      SetOptionText(row, loaded.Option(row).text);
  } else if (key.field == LevelField::VersionMinutes) {
    SetVersionMinutes(loaded.versions.minutes);
  } else if (key.kind == KeyKind::Boolean) {
    SetFlag(key.field, FlagField(loaded, key.field));
  } else {
    SetText(key.field, TextField(loaded, key.field));
  }
}

void LevelDocument::LoadSettings(const std::string& path) {
  const LevelSettings before = settings_;
  const LevelSettings loaded = varnel::LoadSettings(path, files_dir_, {}, before);
  for (const SettingsKey& k : SettingsKeys()) {
    if (k.field == LevelField::Zhlt) continue;  // set after everything else
    ShowLoaded(loaded, k);
    // The count starts anew only when the minutes changed: a load that brings
    // the same minutes (a click on "ZHLT Support ON", say) keeps the count
    // running. The first load sets the interval from the timer's 1 s default.
    if (k.field == LevelField::VersionMinutes &&
        timer_.Interval() != MinutesToMilliseconds(loaded.versions.minutes))
      VersionMinutesChanged();
    if (k.field == LevelField::VersionControl && loaded.version_control != before.version_control)
      EnableVersionControls();
  }
  SetToolNames(loaded.tool_names);
  SetWads(loaded.wads);

  EnableVersionControls();

  WatchForSaves();
  // Checking the box is a click: it saves the file and loads it again.
  if (loaded.zhlt && !before.zhlt) SwitchZhlt(true);
}

void LevelDocument::SwitchZhlt(bool on) {
  SetFlag(LevelField::Zhlt, on);
  SaveSettings(settings_path_);
  LoadSettings(settings_path_);
}

void LevelDocument::SaveStoredSettings(const std::string& path) {
  SavePreset(path, settings_);
  RefreshStoredSettingsList();
}

void LevelDocument::LoadStoredSettings(const std::string& path) {
  const LevelSettings loaded = varnel::LoadPreset(path, {}, settings_);
  for (const SettingsKey& k : StageSettingsKeys()) ShowLoaded(loaded, k);
  EnableVersionControls();
}

void LevelDocument::RefreshStoredSettingsList() {
  presets_ = ListPresets(files_dir_);
  emit presetsChanged();
}

std::string LevelDocument::StoredSettingsFile(const std::string& name) const {
  return PresetPath(files_dir_, name);
}

void LevelDocument::StorePreset() {
  const std::optional<std::string> typed = dialogs_.AskStoredSettingsName();
  if (!typed || typed->empty()) return;
  const std::optional<std::string> path = PresetPathForName(files_dir_, *typed);
  if (!path) {
    prompts_.ShowMessage(PresetNameRefused(*typed));
    return;
  }
  SaveStoredSettings(*path);
}

void LevelDocument::LoadPreset(const std::string& name) {
  LoadStoredSettings(StoredSettingsFile(name));
}

void LevelDocument::DeletePreset(const std::string& name) {
  const std::string path = StoredSettingsFile(name);
  if (!platform::FileExists(path)) return;
  varnel::DeletePreset(path);
  RefreshStoredSettingsList();
}

void LevelDocument::AddWadFile() {
  const std::optional<std::string> chosen =
      dialogs_.OpenFile("Select WAD File", kFilterWad, PickerStart(settings_.tools_folder));
  if (!chosen) return;
  std::vector<std::string> wads = settings_.wads;
  if (AddWad(wads, *chosen)) SetWads(wads);
}

void LevelDocument::RemoveWad(int index) {
  std::vector<std::string> wads = settings_.wads;
  if (index < 0 || index >= static_cast<int>(wads.size())) return;
  wads.erase(wads.begin() + index);
  SetWads(wads);
}

// ---- Versions ----

std::int64_t LevelDocument::MapFileAge() const {
  const std::string& map = settings_.map;
  if (map.empty() || !platform::FileExists(map)) return 0;
  return platform::FileAge(map);
}

void LevelDocument::RefreshVersionList() {
  listed_ = LevelVersions(VersionFolder(files_dir_), settings_.map);
  ++listings_;
  emit versionsChanged();
}

void LevelDocument::EnableVersionControls() {
  const bool on = settings_.version_control;
  if (version_controls_enabled_ != on) {
    version_controls_enabled_ = on;
    emit versionControlsEnabledChanged(on);
  }
  timer_.SetEnabled(on && settings_.versions.automatic);
}

void LevelDocument::SwitchVersionControl(bool on) {
  SetFlag(LevelField::VersionControl, on);
  EnableVersionControls();
}

void LevelDocument::LevelFieldLeft() {
  if (settings_.version_control) RefreshVersionList();
  WatchForSaves();
}

void LevelDocument::TakeVersion() {
  RefreshVersionList();
  if (listed_.HasLevel()) {
    const LevelVersions::Taken taken = listed_.Take(settings_.versions.overwrite);
    // Reported once the files are settled: a timer tick may run while a box is open.
    if (taken.empty_level) prompts_.ShowMessage(kEmptyLevel);
    if (taken.no_free_number) prompts_.ShowMessage(kNoFreeNumber);
    if (taken.folder_missing) prompts_.ShowMessage(kFolderNotMade + listed_.Folder());
    for (int i = 0; i < taken.failed_copies; ++i) prompts_.ShowMessage(kCopyFailed);
  }
  RefreshVersionList();
}

void LevelDocument::SwitchAutomaticVersions(bool on) {
  SetFlag(LevelField::AutomaticVersions, on);
  timer_.SetEnabled(on);
}

void LevelDocument::ChangeVersionMinutes(int minutes) {
  SetVersionMinutes(minutes);
  VersionMinutesChanged();
}

void LevelDocument::VersionMinutesChanged() {
  timer_.SetEnabled(false);
  timer_.SetInterval(MinutesToMilliseconds(settings_.versions.minutes));
  if (settings_.versions.automatic) timer_.SetEnabled(true);
}

void LevelDocument::VersionTimerTicked() {
  timer_.SetEnabled(false);
  // The count restarts when the tick's work is done, also when that work fails,
  // unless the user switched timed versions off while a box of that work was open.
  struct Restart {
    VersionTimer& timer;
    const LevelSettings& settings;
    ~Restart() { timer.SetEnabled(settings.version_control && settings.versions.automatic); }
  } restart{timer_, settings_};
  const std::int64_t age = MapFileAge();
  if (age > 0 && age > listed_.MapAge()) TakeVersion();
}

void LevelDocument::RestoreVersion(int number) {
  if (!listed_.Has(number)) return;
  const std::uint64_t listing = listings_;
  if (!prompts_.ConfirmOkCancel(kRestoreQuestion, kRestoreCaption)) return;
  // A timer tick inside the question may have listed the versions anew, and
  // the choice was made in the old list: then nothing is rolled back.
  if (listings_ != listing) return;
  if (const std::optional<std::string> other = listed_.TakenOfOtherLevel(number)) {
    if (!prompts_.ConfirmOkCancel(
            OtherLevelQuestion(listed_.Name(number), *other, listed_.LevelFile()), kRestoreCaption))
      return;
  }
  const int failed = listed_.Restore(number);
  for (int i = 0; i < failed; ++i) prompts_.ShowMessage(kCopyFailed);
  RefreshVersionList();
}

void LevelDocument::DeleteVersion(int number) {
  if (!listed_.Has(number)) return;
  listed_.Delete(number);
  RefreshVersionList();
}

void LevelDocument::ClearVersions() {
  // With no listed level the folder formed would be "vc" itself: nothing is asked
  // and nothing deleted there. The versions are read after the question, so a
  // version a tick took meanwhile goes too.
  if (listed_.HasLevel() && platform::DirectoryExists(listed_.Folder()) &&
      prompts_.ConfirmOkCancel(kClearQuestion, kClearCaption)) {
    listed_.Clear();
  }
  RefreshVersionList();
}

bool LevelDocument::LevelHasRmf() const {
  const std::string& map = settings_.map;
  return !map.empty() &&
         platform::FileExists(JoinPath(platform::ExtractFilePath(map), LevelName(map) + ".rmf"));
}

void LevelDocument::OpenLevelInEditor() {
  const std::string& map = settings_.map;
  if (map.empty()) {
    prompts_.ShowMessage("No level is chosen: WORLDCRAFT opens the level the MAP field names.");
    return;
  }
  const std::string dir = platform::ExtractFilePath(map);
  const std::string rmf = JoinPath(dir, LevelName(map) + ".rmf");
  if (platform::FileExists(rmf)) {
    shell_.ShellLaunch(rmf, "", dir, kShowNormal);
  } else if (platform::FileExists(map)) {
    // The desktop opens it in its program for .map files, or says it has none.
    shell_.ShellLaunch(map, "", dir, kShowNormal);
  } else {
    prompts_.ShowMessage("The level's file is not there, nor an .rmf beside it:\n" + map);
  }
}

void LevelDocument::OpenVersionInEditor(int number) {
  if (!listed_.Has(number)) return;
  const std::string folder = listed_.Folder();
  const std::string file =
      JoinPath(folder, listed_.Name(number) + (LevelHasRmf() ? ".rmf" : ".map"));
  if (platform::FileExists(file)) shell_.ShellLaunch(file, "", folder, kShow);
}

std::string LevelDocument::VersionMapFile(int number) const {
  return JoinPath(listed_.Folder(), listed_.Name(number) + ".map");
}

// ---- Path pickers and the two editors' files ----

namespace {
// Saves an editor's lines, each ended by CR LF, to a file chosen in the save dialog.
void SaveLinesAs(Dialogs& dialogs, const std::vector<std::string>& lines, const char* title,
                 int filter_index) {
  if (auto file = dialogs.SaveFile(title, filter_index)) platform::SaveLines(*file, lines);
}
}  // namespace

// Where a picker opens: the folder of what its field holds, else the level's
// folder; "" when neither is there (the picker opens in the user's documents).
std::string LevelDocument::PickerStart(const std::string& value) const {
  for (const std::string& path : {value, settings_.map}) {
    if (path.empty()) continue;
    const std::string folder =
        platform::DirectoryExists(path) ? path : platform::ExtractFilePath(path);
    if (!folder.empty() && platform::DirectoryExists(folder)) return folder;
  }
  return {};
}

void LevelDocument::BrowseMap() {
  const std::optional<std::string> file =
      dialogs_.OpenFile("Select MAP File", kFilterMap, PickerStart(settings_.map));
  if (!file) return;
  SetText(LevelField::Map, *file);
  if (settings_.version_control) RefreshVersionList();
  WatchForSaves();
}

void LevelDocument::BrowseBspFolder() {
  if (auto folder = dialogs_.PickFolder(PickerStart(settings_.bsp_folder)))
    SetText(LevelField::BspFolder, *folder);
}

void LevelDocument::BrowseToolsFolder() {
  if (auto folder = dialogs_.PickFolder(PickerStart(settings_.tools_folder)))
    SetText(LevelField::ToolsFolder, *folder);
}

void LevelDocument::BrowseGame() {
  if (auto file =
          dialogs_.OpenFile("Select Half-Life EXE File", kFilterExe, PickerStart(settings_.game)))
    SetText(LevelField::Game, *file);
}

void LevelDocument::BrowseLightsFile() {
  if (auto file =
          dialogs_.OpenFile("Select RAD File", kFilterRad, PickerStart(settings_.tools_folder))) {
    for (const OptionRow& row : StageRows(Stage::Rad)) {
      if (row.kind == OptionKind::Lights) SetOptionText(row, *file);
    }
  }
}

void LevelDocument::OpenBatchFile() {
  if (auto file =
          dialogs_.OpenFile("Open BAT File", kFilterBat, PickerStart(settings_.tools_folder)))
    SetBatch(platform::LoadLines(*file));
}

void LevelDocument::SaveBatchFile() {
  SaveLinesAs(dialogs_, settings_.batch, "Save BAT File", kFilterBat);
}

void LevelDocument::OpenRadFile() {
  auto file = dialogs_.OpenFile("Open RAD File", kFilterRad, PickerStart(settings_.tools_folder));
  if (!file) return;
  std::string bytes = platform::ReadFileBytes(*file);
  // The RAD tool reads plain text; a rich-text file is shown as its text.
  if (LooksLikeRtf(bytes)) bytes = RtfToPlainText(bytes);
  SetRad(platform::SplitLines(bytes));
}

// The lights file is read by the RAD tool as plain text, so it is saved as such.
void LevelDocument::SaveRadFile() {
  SaveLinesAs(dialogs_, settings_.rad, "Save RAD File", kFilterRad);
}

}  // namespace varnel
