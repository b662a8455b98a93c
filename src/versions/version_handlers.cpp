// The version store and its list, taking versions, roll-back, delete, clear and
// opening a level in the editor.
#include <algorithm>
#include <optional>
#include <system_error>

#include "core/form_defaults.h"
#include "core/form_logic.h"
#include "platform/platform.h"
#include "versions/version_store.h"

namespace varnel {

namespace {

constexpr const char* kRollbackQuestion =
    "ROLL-BACK will overwrite your\nMAP and RMF files\nAre you damn sure?";
constexpr const char* kRollbackCaption = "Roll-Back Files";
constexpr const char* kClearQuestion =
    "You are about to delete\nALL backed-up versions.\nAre you damn sure?";
constexpr const char* kClearCaption = "Clear Versions";

// The controls that "Version Control ON" enables and disables.
constexpr const char* kVersionControls[] = {
    "listFile",    "btnVCRefresh", "btnVCUpdate", "btnVCRollback", "btnVCAuto",
    "btnVCDelete", "btnVCClear",   "edVCTimer",   "udVCTimer",     "btnVCOverwrite",
};

// The working file of the listed map with the given extension.
std::string WorkingFile(const FormLogic& logic, const std::string& ext) {
  return JoinPath(logic.ListedMapDir, logic.ListedMapBase + ext);
}

}  // namespace

// ---- Version store and list ----

std::int64_t FormLogic::MapFileAge() const {
  const std::string map = ui_.Text("edMAP");
  if (map.empty() || !platform::FileExists(map)) return 0;
  return platform::FileAge(map);
}

std::string FormLogic::MapVersionFolder() const {
  return VersionFolder() + platform::kPathDelim + ListedMapBase;
}

void FormLogic::RefreshVersionList() {
  ListedMapDir.clear();
  ListedMapBase.clear();
  ui_.SetItems("listFile", {});
  NextVersion = 1;
  ListedMapAge = MapFileAge();
  if (ListedMapAge <= 0) return;

  ListedMapDir = platform::ExtractFilePath(ui_.Text("edMAP"));
  ListedMapBase = MapBaseName();
  // A name of four characters or fewer has no folder of its own: the folder formed
  // would be "vc" itself, whose loose numbered files belong to no map. "." and ".."
  // (from "..map", "...map") would name "vc" or the files folder.
  if (ListedMapBase.empty() || ListedMapBase == "." || ListedMapBase == "..") {
    ListedMapBase.clear();
    return;
  }

  const std::string folder = MapVersionFolder();
  if (!platform::DirectoryExists(folder)) return;
  const std::vector<int> numbers = StoredVersions(folder, ListedMapBase, ".map");
  if (numbers.empty()) return;
  NextVersion = std::min(numbers.front() + 1, kMaxVersion);
  std::vector<std::string> entries;
  for (int n : numbers) entries.push_back(VersionName(ListedMapBase, n));
  ui_.SetItems("listFile", entries);
}

void FormLogic::EnableVersionControls() {
  const bool on = ui_.Checked("btnVC");
  for (const char* name : kVersionControls) ui_.SetEnabled(name, on);
  timer_.SetEnabled(on && ui_.Down("btnVCAuto"));
}

void FormLogic::btnVCClick() {
  EnableVersionControls();
}

void FormLogic::edMAPExit() {
  if (ui_.Checked("btnVC")) RefreshVersionList();
}

void FormLogic::btnVCRefreshClick() {
  RefreshVersionList();
}

// ---- Taking versions ----

void FormLogic::CopyFileReporting(const std::string& source, const std::string& target) {
  if (!platform::CopyFile(source, platform::ExpandFileName(target)))
    prompts_.ShowMessage("Error copying file");
}

void FormLogic::TakeVersionWhole(const std::vector<std::pair<std::string, std::string>>& copies) {
  // Every copy is made in full under a temporary name first; only when all of them
  // succeeded do they replace their targets. A failed copy thus leaves no version
  // that looks good, and an overwritten version keeps its old files.
  std::vector<platform::PendingFile> made;
  int failed = 0;
  for (const auto& [source, target] : copies) {
    made.push_back(platform::PrepareCopy(source, platform::ExpandFileName(target)));
    if (!made.back().Ready()) ++failed;
  }
  if (failed > 0) {
    made.clear();  // removes the copies that were made
  } else {
    for (platform::PendingFile& file : made) failed += file.Commit() ? 0 : 1;
  }
  // Reported once the files are settled: a timer tick may run while a box is open.
  for (int i = 0; i < failed; ++i) prompts_.ShowMessage("Error copying file");
}

void FormLogic::btnVCUpdateClick() {
  RefreshVersionList();
  if (!ListedMapBase.empty()) {
    const std::string folder = MapVersionFolder();
    if (!platform::DirectoryExists(folder) && !platform::CreateDir(folder)) {
      prompts_.ShowMessage("Could not create directory\n" + folder);
    }
    int n = ui_.Checked("btnVCOverwrite") ? NextVersion - 1 : NextVersion;
    if (n == 0) n = 1;
    const std::string version = VersionName(ListedMapBase, n);
    std::vector<std::pair<std::string, std::string>> copies = {
        {WorkingFile(*this, ".map"), JoinPath(folder, version + ".map")}};
    const std::string rmf = WorkingFile(*this, ".rmf");
    if (platform::FileExists(rmf)) copies.emplace_back(rmf, JoinPath(folder, version + ".rmf"));
    TakeVersionWhole(copies);
  }
  RefreshVersionList();
}

void FormLogic::btnVCAutoClick() {
  timer_.SetEnabled(ui_.Down("btnVCAuto"));
}

void FormLogic::edVCTimerChange() {
  timer_.SetEnabled(false);
  timer_.SetInterval(MinutesToMilliseconds(ui_.Position("udVCTimer")));
  if (ui_.Down("btnVCAuto")) timer_.SetEnabled(true);
}

void FormLogic::timerVCTimer() {
  timer_.SetEnabled(false);
  // The count restarts when the tick's work is done, also when that work fails,
  // unless the user switched timed versions off while a box of that work was open.
  struct Restart {
    VersionTimer& timer;
    const Controls& ui;
    ~Restart() { timer.SetEnabled(ui.Checked("btnVC") && ui.Down("btnVCAuto")); }
  } restart{timer_, ui_};
  const std::int64_t age = MapFileAge();
  if (age > 0 && age > ListedMapAge) btnVCUpdateClick();
}

// ---- Roll-back, delete and clear ----

void FormLogic::btnVCRollbackClick() {
  if (!ui_.SelectedItem("listFile")) return;
  if (!prompts_.ConfirmOkCancel(kRollbackQuestion, kRollbackCaption)) return;
  // A timer tick inside the question may have refreshed the list, leaving nothing
  // selected: then nothing is rolled back.
  const std::optional<std::string> version = ui_.SelectedItem("listFile");
  if (!version) return;
  const std::string folder = MapVersionFolder();
  for (const char* ext : {".map", ".rmf"}) {
    const std::string stored = JoinPath(folder, *version + ext);
    if (platform::FileExists(stored)) CopyFileReporting(stored, WorkingFile(*this, ext));
  }
  RefreshVersionList();
}

void FormLogic::btnVCDeleteClick() {
  const std::optional<std::string> version = ui_.SelectedItem("listFile");
  if (!version) return;
  const std::string folder = MapVersionFolder();
  for (const char* ext : {".map", ".rmf"}) {
    const std::string stored = JoinPath(folder, *version + ext);
    if (platform::FileExists(stored)) platform::DeleteFile(stored);
  }
  RefreshVersionList();
}

void FormLogic::btnVCClearClick() {
  // With no listed map the folder formed would be "vc" itself: nothing is asked
  // and nothing deleted there.
  const std::string base = ListedMapBase;
  const std::string folder = MapVersionFolder();
  if (!base.empty() && platform::DirectoryExists(folder) &&
      prompts_.ConfirmOkCancel(kClearQuestion, kClearCaption)) {
    // Read after the question, so a version a tick took meanwhile goes too.
    for (const char* ext : {".map", ".rmf"}) {
      for (int n : StoredVersions(folder, base, ext))
        platform::DeleteFile(JoinPath(folder, VersionName(base, n) + ext));
    }
    platform::RemoveDir(folder);
  }
  RefreshVersionList();
}

// ---- Opening a level in the editor ----

void FormLogic::btnWorldcraftClick() {
  const std::string map = ui_.Text("edMAP");
  if (map.empty()) return;
  const std::string dir = platform::ExtractFilePath(map);
  const std::string file = JoinPath(dir, MapBaseName() + ".rmf");
  if (platform::FileExists(file)) shell_.ShellLaunch(file, "", dir, kShowNormal);
}

void FormLogic::listFileDblClick() {
  const std::optional<std::string> version = ui_.SelectedItem("listFile");
  if (!version) return;
  const std::string folder = MapVersionFolder();
  const std::string file = JoinPath(folder, *version + ".rmf");
  if (platform::FileExists(file)) shell_.ShellLaunch(file, "", folder, kShow);
}

}  // namespace varnel
