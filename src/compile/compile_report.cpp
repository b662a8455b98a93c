#include "compile/compile_report.h"

#include "compile/wad_check.h"
#include "core/files_folder.h"
#include "map/wad_file.h"
#include "platform/platform.h"

namespace varnel {

namespace {

// The history's text; "" for a file not there yet. Throws FileError for one
// that is there but cannot be read.
std::string HistoryText(const std::string& path) {
  if (!platform::FileExists(path) && !platform::DirectoryExists(path)) return {};
  return platform::ReadFileBytes(path);
}

}  // namespace

void MakeFolders(const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && platform::IsPathDelimiter(path.back())) path.pop_back();
  if (path.empty() || platform::DirectoryExists(path)) return;
  MakeFolders(platform::ExtractFilePath(path));
  platform::CreateDir(path);
}

std::string HistoryPath(const std::string& files_dir, const std::string& level) {
  return LevelRecordPath(files_dir, level, ".figures");
}

std::string ReportLevelName(const std::string& bsp) {
  std::string name = platform::ExtractFileName(bsp);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string CompiledBsp(const std::vector<BatchStep>& steps) {
  for (const BatchStep& step : steps) {
    if (step.name != "BSP") continue;
    const BatchLine line = ParseBatchLine(step.text);
    if (!line.arguments.empty()) return line.arguments.back() + ".bsp";
  }
  return {};
}

map::LevelReport ReportLevel(const ReportFiles& files) {
  const map::BspLevel level = map::ReadBsp(platform::ReadFileBytes(files.bsp));

  std::vector<map::ReportWad> wads;
  for (const std::string& entry : WadEntries(level.wad_key)) {
    map::ReportWad wad{entry, WadPlace(entry, files.tools_folder), {}, {}};
    if (!platform::FileExists(wad.place)) {
      wad.problem = "not found, looked for as " + wad.place;
    } else {
      try {
        wad.textures = map::ReadWadNames(platform::ReadFileBytes(wad.place));
      } catch (const map::WadError& e) {
        wad.problem = wad.place + ": " + e.what();
      } catch (const platform::FileError& e) {
        wad.problem = e.what();
      }
    }
    wads.push_back(std::move(wad));
  }

  map::History history;
  if (!files.history.empty()) {
    try {
      history = map::ReadHistory(HistoryText(files.history));
    } catch (const platform::FileError& e) {
      history.problems.push_back(std::string(e.what()) + ": no earlier figures");
    }
    for (std::string& problem : history.problems) problem = files.history + ", " + problem;
  }
  return map::MakeReport(ReportLevelName(files.bsp), level, history, std::move(wads),
                         files.warn_percent);
}

std::string KeepFigures(const map::LevelReport& report, const std::string& history) {
  const std::string problem = KeepHistoryLine(history, report.Figures(map::NowText()), {});
  return problem.empty() ? problem : problem + ": the figures of this compile are not kept";
}

std::string KeepHistoryLine(const std::string& path, const map::Compile& line,
                            std::string_view heading) {
  std::string text;
  try {
    text = HistoryText(path);
  } catch (const platform::FileError& e) {
    return e.what();
  }
  MakeFolders(platform::ExtractFilePath(path));
  try {
    platform::WriteFileBytes(path, heading.empty() ? map::AddToHistory(text, line)
                                                   : map::AddToHistory(text, line, heading));
  } catch (const platform::FileError& e) {
    return e.what();
  }
  return {};
}

map::History ReadHistoryFile(const std::string& path) {
  try {
    return map::ReadHistory(HistoryText(path));
  } catch (const platform::FileError& e) {
    map::History history;
    history.problems.push_back(e.what());
    return history;
  }
}

}  // namespace varnel
