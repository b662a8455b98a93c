#include "compile/stage_lines.h"

#include "games/steam_library.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace varnel {

namespace {
// A path as a batch line must spell it: the command interpreter reads "%NAME%" in
// a line as a variable and "%%" as one "%".
std::string InBatch(std::string path) {
  for (std::size_t at = path.find('%'); at != std::string::npos; at = path.find('%', at + 2))
    path.insert(at, 1, '%');
  return path;
}

// The piece one catalogue row adds to its stage's line ("" for none).
std::string Piece(const LevelSettings& settings, std::span<const OptionRow> rows, std::size_t i,
                  int empty_threads) {
  const OptionRow& row = rows[i];
  const OptionValue& value = settings.Option(row);
  std::string out;
  switch (row.kind) {
    case OptionKind::Switch:
      if (value.on) out = row.flag;
      break;
    case OptionKind::Value:
      if (!value.text.empty())
        out = std::string(row.flag) + value.text;
      else if (IsThreadsRow(row) && empty_threads > 0)
        out = std::string(row.flag) + std::to_string(empty_threads);
      break;
    case OptionKind::Lights: {
      const std::string& text = value.text;
      if (text.empty()) break;
      bool quoted = text.find('"') != std::string::npos;
      out = std::string(row.flag) + InBatch(quoted ? text : '"' + text + '"');
      break;
    }
    case OptionKind::Ambient: {
      // This row and the two AmbientPart rows after it act together.
      out = row.flag;
      for (std::size_t k = i; k < i + 3 && k < rows.size(); ++k) {
        const std::string& text = settings.Option(rows[k]).text;
        if (text.empty()) return {};
        if (k > i) out += rows[k].flag;
        out += text;
      }
      break;
    }
    case OptionKind::WadInclude:
      if (!value.on) break;
      for (const auto& entry : settings.wads)
        out += std::string(row.flag) + '"' + InBatch(entry) + '"';
      break;
    case OptionKind::LogSwitch:  // added after the map argument
    case OptionKind::AmbientPart:
    case OptionKind::List:
    case OptionKind::StageToggle:
      break;
  }
  return out;
}

// The map file without its extension, in its folder, as the batch spells it.
std::string LevelPath(const LevelSettings& settings) {
  return InBatch(LevelFile(settings.map, ""));
}
}  // namespace

std::string StageLine(const LevelSettings& settings, Stage stage, const ToolRun& run) {
  if (settings.tools_folder.empty() || settings.map.empty()) return {};
  std::span<const OptionRow> rows = StageRows(stage);

  std::string line = settings.ToolName(stage) + " ";
  // Each stage's rows list its standard options before its ZHLT-only ones.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].zhlt_only || settings.zhlt)
      line += Piece(settings, rows, i, run.threads[static_cast<std::size_t>(stage)]);
  }
  line += " \"" + LevelPath(settings) + '"';
  for (const auto& row : rows) {
    if (row.kind == OptionKind::LogSwitch && settings.Option(row).on) line += row.flag;
  }
  return line;
}

namespace {
// Bring the compiled level and its leak trace into the BSP folder.
void AddCopyLines(const LevelSettings& settings, std::vector<std::string>& lines) {
  if (settings.bsp_folder.empty() || settings.map.empty()) return;
  for (const char* ext : {".bsp", ".pts"})
    lines.push_back("COPY \"" + LevelPath(settings) + ext + "\" \"" + InBatch(settings.bsp_folder) +
                    '"');
}
}  // namespace

std::vector<std::string> StageBatch(const LevelSettings& settings, const ToolRun& run) {
  std::vector<std::string> lines;
  for (Stage stage : kStages) {
    if (settings.StageOn(stage)) lines.push_back(StageLine(settings, stage, run));
  }
  AddCopyLines(settings, lines);
  return lines;
}

std::vector<std::string> EntityBatch(const LevelSettings& settings, const ToolRun& run) {
  LevelSettings entities = settings;
  if (const OptionRow* onlyents = FindOptionBySetting("qcsg", "onlyents"))
    entities.Option(*onlyents).on = true;
  std::vector<std::string> lines{StageLine(entities, Stage::Csg, run)};
  AddCopyLines(settings, lines);
  return lines;
}

std::string BatchFilePath(const LevelSettings& settings) {
  return settings.tools_folder + platform::kPathDelim + "varnel.bat";
}

std::string CopyTargetFolder(const LevelSettings& settings) {
  if (!settings.generate_batch || settings.bsp_folder.empty() || settings.map.empty()) return {};
  const std::string& folder = settings.bsp_folder;
  const bool absolute =
      platform::IsPathDelimiter(folder.front()) || (folder.size() > 1 && folder[1] == ':');
  return absolute ? folder : platform::IncludeTrailingDelimiter(settings.tools_folder) + folder;
}

std::string CompileNeeds(const LevelSettings& settings) {
  std::string missing;
  const auto add = [&missing](const std::string& line) {
    missing += (missing.empty() ? "" : "\n") + line;
  };
  if (settings.generate_batch && settings.map.empty())
    add("There is no level to compile: choose its .map file in the MAP field.");
  if (settings.tools_folder.empty())
    add("There is no tools folder: choose the folder of the compile tools in the Tools dir field.");
  else if (!platform::DirectoryExists(settings.tools_folder))
    add("The tools folder " + settings.tools_folder +
        " does not exist: choose the folder of the compile tools in the Tools dir field.");
  return missing;
}

std::string StageHint(const LevelSettings& settings, Stage stage, const ToolRun& run) {
  std::string hint = StageLine(settings, stage, run);
  if (hint.empty()) hint = "No command line yet: name the MAP file and the tools folder.";
  if (!settings.StageOn(stage)) hint += "\nThe stage is off: COMPILE leaves this line out.";
  return hint;
}

std::optional<GameStart> GameOnLevel(const LevelSettings& settings,
                                     const std::string& steam_client) {
  if (settings.map.empty() || settings.game.empty()) return std::nullopt;
  // The command-line field is read, never changed: the space before "+map " goes
  // into the parameters only.
  const std::string& cline = settings.command_line;
  GameStart start{settings.game,
                  cline + (cline.empty() ? "" : " ") + "+map " + LevelName(settings.map),
                  platform::ExtractFilePath(settings.game)};
  if (!steam_client.empty() && games::InSteamHalfLife(settings.game)) {
    start.program = steam_client;
    start.parameters = std::string("-applaunch ") + games::kHalfLifeAppId + " " + start.parameters;
  }
  return start;
}

std::optional<GameStart> GameOnLevel(const LevelSettings& settings) {
  return GameOnLevel(settings, SteamClient());
}

std::string SteamClient() {
#ifdef _WIN32
  return {};
#else
  return platform::FindOnPath("steam");
#endif
}

}  // namespace varnel
