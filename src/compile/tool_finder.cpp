#include "compile/tool_finder.h"

#include "compile/batch_program.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace varnel {

namespace {
// The known tools of each stage, SDHLT's first: the front of their file names.
constexpr const char* kKnownTools[4][2] = {
    {"hlcsg", "qcsg"}, {"hlbsp", "qbsp2"}, {"hlvis", "vis"}, {"hlrad", "qrad"}};

std::size_t Index(Stage stage) {
  return static_cast<std::size_t>(stage);
}

// The file of a known tool for the stage in the folder, or "". A POSIX system
// prefers its own build (no suffix) to a Windows one.
std::string KnownToolIn(const std::string& folder, Stage stage, ToolSystem system) {
  for (const char* tool : kKnownTools[Index(stage)]) {
    std::vector<std::string> names;
    if (system == ToolSystem::Posix) names.push_back(tool);
    names.push_back(std::string(tool) + ".exe");
    for (const std::string& name : names) {
      if (platform::FileExists(platform::IncludeTrailingDelimiter(folder) + name)) return name;
    }
  }
  return {};
}

}  // namespace

int EmptyFieldThreads(ToolSystem system, bool windows_program, int processors) {
  return system == ToolSystem::Posix && !windows_program ? processors : 0;
}

std::array<FoundTool, 4> FindTools(const LevelSettings& settings) {
  std::array<FoundTool, 4> tools;
  for (Stage stage : kStages) {
    FoundTool& tool = tools[Index(stage)];
    tool.name = settings.ToolName(stage);
    if (settings.tools_folder.empty()) continue;
    tool.path = FindProgramFile(tool.name, settings.tools_folder);
    tool.on_path =
        !tool.path.empty() && tool.name.find_first_of("/\\") == std::string::npos &&
        platform::ExtractFilePath(platform::ExpandFileName(tool.path)) !=
            platform::IncludeTrailingDelimiter(platform::ExpandFileName(settings.tools_folder));
#ifndef _WIN32
    tool.windows_program = !tool.path.empty() && platform::IsWindowsProgram(tool.path);
#else
    tool.windows_program = !tool.path.empty();
#endif
  }
  return tools;
}

ToolRun ToolRunFor(const std::array<FoundTool, 4>& tools, ToolSystem system, int processors) {
  ToolRun run;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    // A tool that is not there runs nothing: its line stays as the fields say.
    if (!tools[i].path.empty())
      run.threads[i] = EmptyFieldThreads(system, tools[i].windows_program, processors);
  }
  return run;
}

ToolRun ToolRunFor(const LevelSettings& settings) {
  if (kThisSystem == ToolSystem::Windows) return {};
  return ToolRunFor(FindTools(settings), kThisSystem, platform::LogicalProcessors());
}

std::vector<ToolSwap> ToolSwaps(const LevelSettings& settings, ToolSystem system) {
  if (!settings.generate_batch || settings.tools_folder.empty()) return {};
  const std::array<FoundTool, 4> tools = FindTools(settings);
  std::vector<ToolSwap> swaps;
  bool needed = false;
  for (Stage stage : kStages) {
    const FoundTool& tool = tools[Index(stage)];
    if (!tool.path.empty() && !tool.on_path) continue;
    const std::string known = KnownToolIn(settings.tools_folder, stage, system);
    if (known.empty() || known == tool.name) continue;
    swaps.push_back({stage, tool.name, known});
    needed = needed || settings.StageOn(stage);
  }
  if (!needed) swaps.clear();
  return swaps;
}

std::string ToolSwapFinding(const std::vector<ToolSwap>& swaps) {
  std::vector<std::string> from, to;
  for (const ToolSwap& s : swaps) {
    from.push_back(s.from);
    to.push_back(s.to);
  }
  return "The tools folder has " + platform::JoinListed(to) + ", not " +
         platform::JoinListed(from) + ".";
}

std::string ToolSwapQuestion(const std::vector<ToolSwap>& swaps) {
  return ToolSwapFinding(swaps) + (swaps.size() == 1 ? " Use it?" : " Use them?");
}

std::array<std::string, 4> SwappedToolNames(std::array<std::string, 4> names,
                                            const std::vector<ToolSwap>& swaps) {
  for (const ToolSwap& s : swaps) names[Index(s.stage)] = s.to;
  return names;
}

std::vector<std::string> KnownToolsIn(const std::string& folder, ToolSystem system) {
  std::vector<std::string> names;
  for (Stage stage : kStages) {
    std::string known = KnownToolIn(folder, stage, system);
    if (!known.empty()) names.push_back(std::move(known));
  }
  return names;
}

std::string FolderWithKnownTools(const std::vector<std::string>& folders, ToolSystem system) {
  for (const std::string& folder : folders) {
    if (!folder.empty() && KnownToolsIn(folder, system).size() == std::size(kStages)) return folder;
  }
  return {};
}

std::string ToolsHint(const LevelSettings& settings) {
  std::string hint = "The folder of the compile tools; COMPILE writes varnel.bat here and runs it.";
  if (settings.tools_folder.empty()) return hint;
  hint += "\nThe tools that will run:";
  const std::array<FoundTool, 4> tools = FindTools(settings);
  const std::string folder =
      platform::IncludeTrailingDelimiter(platform::ExpandFileName(settings.tools_folder));
  for (Stage stage : kStages) {
    const FoundTool& tool = tools[Index(stage)];
    hint += "\n" + std::string(StageToggle(stage).caption) + ": " + tool.name;
    if (tool.path.empty()) {
      hint += ", not found";
    } else {
      const std::string path = platform::ExpandFileName(tool.path);
      const std::string file = platform::ExtractFileName(path);
      if (tool.on_path)
        hint += ", found on PATH as " + path;
      else if (platform::ExtractFilePath(path) != folder)
        hint += ", found as " + path;
      else
        hint += file == tool.name ? ", found" : ", found as " + file;
      if (tool.windows_program && kThisSystem == ToolSystem::Posix) hint += " (through wine)";
    }
    if (!settings.StageOn(stage)) hint += " (stage off)";
  }
  // What the folder holds in place of the missing ones, which COMPILE offers.
  std::vector<std::string> has;
  for (Stage stage : kStages) {
    const FoundTool& tool = tools[Index(stage)];
    if (!tool.path.empty() && !tool.on_path) continue;
    const std::string known = KnownToolIn(settings.tools_folder, stage, kThisSystem);
    if (!known.empty() && known != tool.name) has.push_back(known);
  }
  if (!has.empty())
    hint += "\nThe folder has " + platform::JoinListed(has) + "; COMPILE offers to use " +
            (has.size() == 1 ? "it." : "them.");
  return hint;
}

std::vector<std::string> ToolsFromPath(const LevelSettings& settings) {
  std::vector<std::string> lines;
  const std::array<FoundTool, 4> tools = FindTools(settings);
  for (Stage stage : kStages) {
    const FoundTool& tool = tools[Index(stage)];
    if (tool.on_path && settings.StageOn(stage))
      lines.push_back(std::string(StageToggle(stage).caption) + " runs " + tool.name +
                      " from PATH: " + platform::ExpandFileName(tool.path));
  }
  return lines;
}

}  // namespace varnel
