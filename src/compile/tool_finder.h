// The compile tools a level's settings name, as this system will find them: the
// file each stage runs, the threads an empty threads field stands for, the known
// tools a folder holds in place of missing ones, and the Tools dir field's hint.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "compile/stage_lines.h"
#include "core/level_settings.h"
#include "core/program_system.h"

namespace varnel {

using ToolSystem = ProgramSystem;

// The threads an empty threads field stands for: every logical processor for a
// tool that runs as a POSIX program, whose builds run one thread unless told; 0
// (nothing written) on Windows and for a Windows program run through wine, whose
// builds use every processor by themselves.
int EmptyFieldThreads(ToolSystem system, bool windows_program, int processors);

// One stage's tool as the batch runner will find it.
struct FoundTool {
  std::string name;              // as the settings name it
  std::string path;              // the file that runs; "" when there is none
  bool windows_program = false;  // a Windows program (run through wine on POSIX)
  bool on_path = false;          // found along PATH, not in the tools folder
};

// Each stage's named tool, looked for from the tools folder as a batch line's
// program is (the folder, the ".exe" rule, then PATH).
std::array<FoundTool, 4> FindTools(const LevelSettings& settings);

// What the stage lines are written for: the found tools on this system.
ToolRun ToolRunFor(const std::array<FoundTool, 4>& tools, ToolSystem system, int processors);
ToolRun ToolRunFor(const LevelSettings& settings);

// A stage whose named tool is missing while the tools folder holds a known one
// for it: SDHLT's hlcsg, hlbsp, hlvis, hlrad or the classic qcsg, qbsp2, vis,
// qrad, with or without ".exe" (on Windows with it).
struct ToolSwap {
  Stage stage;
  std::string from, to;  // the named tool and the folder's file name
};

// The swaps to offer before a compile: none unless the batch is generated and a
// stage that is on has no tool in the tools folder (missing, or a program of that
// name along PATH); then one for every such stage the folder can mend.
std::vector<ToolSwap> ToolSwaps(const LevelSettings& settings, ToolSystem system = kThisSystem);

// "The tools folder has hlcsg, hlbsp, hlvis and hlrad, not qcsg.exe, qbsp2.exe,
// vis.exe and qrad.exe.", and the question " Use them?" after it.
std::string ToolSwapFinding(const std::vector<ToolSwap>& swaps);
std::string ToolSwapQuestion(const std::vector<ToolSwap>& swaps);
// The names the settings take when the swaps are accepted.
std::array<std::string, 4> SwappedToolNames(std::array<std::string, 4> names,
                                            const std::vector<ToolSwap>& swaps);

// The known tools a folder holds, one a stage, in the stages' order; a stage
// without one is left out.
std::vector<std::string> KnownToolsIn(const std::string& folder, ToolSystem system = kThisSystem);
// The first of the folders that holds a known tool for every stage, or "".
std::string FolderWithKnownTools(const std::vector<std::string>& folders,
                                 ToolSystem system = kThisSystem);

// The Tools dir field's hint: the four tools that will run, each found or not,
// and the known tools the folder holds in place of those it lacks.
std::string ToolsHint(const LevelSettings& settings);
// "VIS runs vis from PATH: /usr/bin/vis", one for each stage that is on and whose
// tool is found along PATH only.
std::vector<std::string> ToolsFromPath(const LevelSettings& settings);

}  // namespace varnel
