// The compile option catalogue: every option of the four stages, once, in the
// order its stage's command line emits it, with the stage toggles after them. A
// level's settings keep one value per row (LevelSettings), the command lines
// are emitted from it, the settings file names each row's value by its key and
// the window builds the option groups from it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

enum class Stage { Csg = 0, Bsp = 1, Vis = 2, Rad = 3 };

enum class OptionKind {
  Switch,       // check box: its flag when checked
  Value,        // edit: its flag and the text when the text is not empty
  LogSwitch,    // "Logfile ON": the redirection at the very end of the line
  StageToggle,  // latching button on the "Files" tab: the stage's line is written
  List,         // the WAD list: read by the WAD include switch, emits nothing itself
  WadInclude,   // switch: one quoted include piece per entry of the WAD list
  Ambient,      // red: with the two AmbientPart rows after it, the ambient triple
  AmbientPart,  // green, blue
  Lights,       // the lights file: its text quoted unless it holds a double quote
};

struct OptionRow {
  OptionKind kind;
  Stage stage;
  std::string_view caption;  // the check box's caption, or the label's text
  bool zhlt_only;            // drawn blue; emitted only while "ZHLT Support ON"
  std::string_view flag;     // the text it contributes (value flags end in a space)
  std::string_view setting;  // its key in the settings file, "section.key"; "" for none
  std::string_view hint;     // what the tool does with it, in a sentence or two
};

// All rows: CSG, BSP, VIS, RAD, each in emission order, then the stage toggles.
std::span<const OptionRow> OptionCatalogue();
// The rows of one stage in emission order (stage toggles excluded).
std::span<const OptionRow> StageRows(Stage stage);
// The row kept under a key of the settings file, or nullptr.
const OptionRow* FindOptionBySetting(std::string_view section, std::string_view key);
// A row's place in the catalogue, where a level's settings keep its value.
std::size_t OptionIndex(const OptionRow& row);

// The hint a control shows: its row's text, and for the blue options that they
// need the ZHLT tools. Stage toggles show their command line instead
// (StageHint).
std::string OptionHint(const OptionRow& row);
// What an empty threads field shows: "empty: all N cores".
std::string ThreadsPlaceholder();
// The same from the longest form to the shortest, for a field too narrow for
// the whole: "empty: all N cores", "all N cores", "N cores", "all".
std::vector<std::string> ThreadsPlaceholders();

// The stage's toggle row and its default tool file name.
const OptionRow& StageToggle(Stage stage);
// A stage's threads field.
bool IsThreadsRow(const OptionRow& row);
std::string_view DefaultToolName(Stage stage);

inline constexpr Stage kStages[] = {Stage::Csg, Stage::Bsp, Stage::Vis, Stage::Rad};

}  // namespace varnel
