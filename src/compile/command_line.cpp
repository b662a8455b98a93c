// The stage command lines, emitted from the option catalogue.
#include "compile/catalogue.h"
#include "core/form_logic.h"
#include "platform/platform.h"

namespace varnel {

namespace {
// The piece one catalogue row adds to its stage's line ("" for none).
std::string Piece(const Controls& ui, std::span<const OptionRow> rows, std::size_t i) {
  const OptionRow& row = rows[i];
  std::string out;
  switch (row.kind) {
    case OptionKind::Switch:
      if (ui.Checked(row.control)) out = row.flag;
      break;
    case OptionKind::Value: {
      std::string text = ui.Text(row.control);
      if (!text.empty()) out = std::string(row.flag) + text;
      break;
    }
    case OptionKind::Lights: {
      std::string text = ui.Text(row.control);
      if (text.empty()) break;
      bool quoted = text.find('"') != std::string::npos;
      out = std::string(row.flag) + (quoted ? text : '"' + text + '"');
      break;
    }
    case OptionKind::Ambient: {
      // This row and the two AmbientPart rows after it act together.
      out = row.flag;
      for (std::size_t k = i; k < i + 3 && k < rows.size(); ++k) {
        std::string text = ui.Text(rows[k].control);
        if (text.empty()) return {};
        if (k > i) out += rows[k].flag;
        out += text;
      }
      break;
    }
    case OptionKind::WadInclude:
      if (!ui.Checked(row.control)) break;
      for (const auto& entry : ui.Items("listWAD"))
        out += std::string(row.flag) + '"' + entry + '"';
      break;
    case OptionKind::LogSwitch:  // added after the map argument
    case OptionKind::AmbientPart:
    case OptionKind::List:
    case OptionKind::StageToggle:
      break;
  }
  return out;
}
}  // namespace

std::string FormLogic::MapBaseName() const {
  std::string name = platform::ExtractFileName(ui_.Text("edMAP"));
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::string FormLogic::CommandLine(Stage stage) const {
  if (ui_.Text("edTools").empty() || ui_.Text("edMAP").empty()) return {};
  const bool zhlt = ui_.Checked("btnZHLT");
  std::span<const OptionRow> rows = StageRows(stage);

  std::string line = ToolNames[static_cast<std::size_t>(stage)] + " ";
  // Each stage's rows list its standard options before its ZHLT-only ones.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].zhlt_only || zhlt) line += Piece(ui_, rows, i);
  }
  line += " \"" + platform::ExtractFilePath(ui_.Text("edMAP")) + MapBaseName() + '"';
  for (const auto& row : rows) {
    if (row.kind == OptionKind::LogSwitch && ui_.Checked(row.control)) line += row.flag;
  }
  return line;
}

std::string FormLogic::StageHint(Stage stage) const {
  std::string hint = CommandLine(stage);
  if (hint.empty()) hint = "No command line yet: name the MAP file and the tools folder.";
  if (!ui_.Down(StageToggleName(stage)))
    hint += "\nThe stage is off: COMPILE leaves this line out.";
  return hint;
}

}  // namespace varnel
