// COMPILE and HALF-LIFE.
#include "compile/catalogue.h"
#include "core/form_logic.h"
#include "platform/platform.h"

namespace varnel {

std::string FormLogic::BatchFilePath() const {
  return ui_.Text("edTools") + platform::kPathDelim + "varnel.bat";
}

void FormLogic::GenerateBatch() {
  std::vector<std::string> lines;
  for (Stage stage : kStages) {
    if (ui_.Down(StageToggleName(stage))) lines.push_back(CommandLine(stage));
  }
  const std::string map = ui_.Text("edMAP");
  const std::string bsp = ui_.Text("edBSP");
  if (!bsp.empty() && !map.empty()) {
    // Bring the compiled level and its leak trace into the BSP folder.
    const std::string level = platform::ExtractFilePath(map) + MapBaseName();
    for (const char* ext : {".bsp", ".pts"})
      lines.push_back("COPY \"" + level + ext + "\" \"" + bsp + '"');
  }
  ui_.SetItems("memoBAT", lines);
}

void FormLogic::btnCompileClick() {
  if (ui_.Checked("btnGenBAT")) GenerateBatch();
  // The editor's text as it stands: generated above, or typed or loaded by the user.
  const std::string batch = BatchFilePath();
  platform::SaveLines(batch, ui_.Items("memoBAT"));
  shell_.ShellLaunch(batch, "", ui_.Text("edTools"), kShowNormal);
}

void FormLogic::btnHalfLifeClick() {
  const std::string game = ui_.Text("edHalfLife");
  if (ui_.Text("edMAP").empty() || game.empty()) return;
  // The command-line field is read, never changed: the space before "+map " goes
  // into the parameters only.
  const std::string cline = ui_.Text("edCLine");
  const std::string parameters = cline + (cline.empty() ? "" : " ") + "+map " + MapBaseName();
  shell_.ShellLaunch(game, parameters, platform::ExtractFilePath(game), kShowNormal);
}

}  // namespace varnel
