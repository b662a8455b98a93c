// The compile option catalogue: every option control of the four stages, once,
// in the order its stage's command line emits it. The window builds the option
// groups from it and the command lines are emitted from it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/form_logic.h"

namespace varnel {

enum class OptionKind {
  Switch,       // check box: its flag when checked
  Value,        // edit: its flag and the text when the text is not empty
  LogSwitch,    // "Logfile ON": the redirection at the very end of the line
  StageToggle,  // latching button on the "Files" tab: the stage's line is written
  List,         // listWAD: read by the WAD include switch, emits nothing itself
  WadInclude,   // switch: one quoted include piece per entry of listWAD
  Ambient,      // edRed: with the two AmbientPart rows after it, the ambient triple
  AmbientPart,  // edGreen, edBlue
  Lights,       // edLights: its text quoted unless it holds a double quote
};

struct OptionRow {
  std::string_view control;
  OptionKind kind;
  Stage stage;
  std::string_view caption;  // the check box's caption, or the label's text
  std::string_view label;    // the label control that captions an edit, if any
  bool zhlt_only;            // drawn blue; emitted only while "ZHLT Support ON"
  std::string_view flag;     // the text it contributes (value flags end in a space)
  std::string_view hint;     // what the tool does with it, in a sentence or two
};

// All rows: CSG, BSP, VIS, RAD, each in emission order, then the stage toggles.
std::span<const OptionRow> OptionCatalogue();
// The rows of one stage in emission order (stage toggles excluded).
std::span<const OptionRow> StageRows(Stage stage);
// The row of a control, or nullptr.
const OptionRow* FindOption(std::string_view control);

// The hint a control shows: its row's text, and for the blue options that they
// need the ZHLT tools. Stage toggles show their command line instead
// (FormLogic::StageHint).
std::string OptionHint(const OptionRow& row);

// The stage's stage-toggle control and its default tool file name.
std::string_view StageToggleName(Stage stage);
std::string_view DefaultToolName(Stage stage);

inline constexpr Stage kStages[] = {Stage::Csg, Stage::Bsp, Stage::Vis, Stage::Rad};

}  // namespace varnel
