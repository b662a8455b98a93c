// The browse buttons and the two editors' open and save buttons.
#include "app/form_logic.h"
#include "core/rtf_text.h"
#include "platform/platform.h"

namespace varnel {

namespace {
// Fills a field from the open dialog; false when the user cancelled.
bool BrowseFile(Dialogs& dialogs, Controls& ui, const char* field, const char* title,
                int filter_index) {
  auto file = dialogs.OpenFile(title, filter_index);
  if (!file) return false;
  ui.SetText(field, *file);
  return true;
}

void BrowseFolder(Dialogs& dialogs, Controls& ui, const char* field) {
  if (auto folder = dialogs.PickFolder()) ui.SetText(field, *folder);
}

// Saves an editor's lines, each ended by CR LF, to a file chosen in the save dialog.
void SaveEditor(Dialogs& dialogs, const Controls& ui, const char* editor, const char* title,
                int filter_index) {
  if (auto file = dialogs.SaveFile(title, filter_index))
    platform::SaveLines(*file, ui.Items(editor));
}
}  // namespace

void FormLogic::BrowseMap() {
  if (BrowseFile(dialogs_, ui_, "edMAP", "Select MAP File", kFilterMap) && ui_.Checked("btnVC"))
    RefreshVersionList();
}

void FormLogic::BrowseBspFolder() {
  BrowseFolder(dialogs_, ui_, "edBSP");
}

void FormLogic::BrowseToolsFolder() {
  BrowseFolder(dialogs_, ui_, "edTools");
}

void FormLogic::BrowseGame() {
  BrowseFile(dialogs_, ui_, "edHalfLife", "Select Half-Life EXE File", kFilterExe);
}

void FormLogic::BrowseLightsFile() {
  BrowseFile(dialogs_, ui_, "edLights", "Select RAD File", kFilterRad);
}

void FormLogic::OpenBatchFile() {
  if (auto file = dialogs_.OpenFile("Open BAT File", kFilterBat))
    ui_.SetItems("memoBAT", platform::LoadLines(*file));
}

void FormLogic::SaveBatchFile() {
  SaveEditor(dialogs_, ui_, "memoBAT", "Save BAT File", kFilterBat);
}

void FormLogic::OpenRadFile() {
  auto file = dialogs_.OpenFile("Open RAD File", kFilterRad);
  if (!file) return;
  std::string bytes = platform::ReadFileBytes(*file);
  // The RAD tool reads plain text; a rich-text file is shown as its text.
  if (LooksLikeRtf(bytes)) bytes = RtfToPlainText(bytes);
  ui_.SetItems("memoRAD", platform::SplitLines(bytes));
}

// The lights file is read by the RAD tool as plain text, so it is saved as such.
void FormLogic::SaveRadFile() {
  SaveEditor(dialogs_, ui_, "memoRAD", "Save RAD File", kFilterRad);
}

}  // namespace varnel
