// Entity-only compiles. What the last successful compile of a level was made
// from is kept beside the level's history in VARNEL's files folder
// (vc/LEVEL/LEVEL.digest): the level's digest, the full batch and the .bsp it
// left. A new compile whose level differs from it only in entities the game
// reads needs CSG's -onlyents alone (EntityBatch); anything else is a full
// compile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/stage_lines.h"
#include "core/level_settings.h"
#include "map/level_digest.h"
#include "platform/file_watch.h"

namespace varnel {

// A file outside the level that a stage reads, its bytes as a number, and its
// size and time when they were read.
struct InputFile {
  std::string path;
  std::uint64_t digest = 0;
  platform::FileLook look;
  bool operator==(const InputFile&) const = default;
};

// The files outside the level a compile of it reads, those that are there: the
// WADs its "wad" key names, found from the tools folder as CSG finds them,
// the tools folder's lights.rad, LEVEL.rad beside the level and the file of
// RAD's -lights option wherever RAD looks for it.
// A file `known` holds with the same size and time keeps its digest there,
// unread.
std::vector<InputFile> FilesCompileReads(const LevelSettings& settings, std::string_view wad_key,
                                         const std::vector<InputFile>* known = nullptr);

struct CompiledFrom {
  map::LevelDigest level;
  std::uint64_t batch = 0;  // the full batch's lines
  platform::FileLook bsp;   // the .bsp beside the level, as the compile left it
  // FilesCompileReads; nothing in a record written before they were kept.
  std::optional<std::vector<InputFile>> files;
  bool operator==(const CompiledFrom&) const = default;
};

// FOLDER/vc/LEVEL/LEVEL.digest.
std::string CompiledFromPath(const std::string& files_dir, const std::string& level);
std::string CompiledFromText(const CompiledFrom& from);
// Nothing for a text that is not one CompiledFromText writes.
std::optional<CompiledFrom> ParseCompiledFrom(std::string_view text);

struct CompileChoice {
  bool entities_only = false;
  // Nothing changed since the last compile: the level, its .bsp and the options.
  bool unchanged = false;
  // Why: "only entities changed: info_player_start, trigger_once",
  // "brushes or textures changed", ...
  std::string why;
  // The level as read for this compile; nothing when it could not be read.
  std::optional<map::LevelDigest> level;
  // The files outside it that the compile reads, as they were then.
  std::vector<InputFile> files;
};

// Whether the level the settings name can be compiled entity-only, from its
// .map now, its .bsp and the record of its last successful compile: only when
// the files outside the level it reads are unchanged, only entities the game
// reads changed, and BSP would fill the level's space as the last compile did
// (map::SpaceChange on the .bsp it left).
CompileChoice ChooseCompile(const LevelSettings& settings, const std::string& files_dir,
                            const ToolRun& run);

// The batch a choice runs: EntityBatch or StageBatch.
std::vector<std::string> ChosenBatch(const CompileChoice& choice, const LevelSettings& settings,
                                     const ToolRun& run);

// "Entity-only compile: only entities changed: ..." or "Full compile: ...".
std::string ChoiceText(const CompileChoice& choice);

// After a compile in which every step succeeded: what it was made from, kept
// for the next compile's choice. Returns what went wrong, "" when it was kept.
std::string KeepCompiledFrom(const LevelSettings& settings, const std::string& files_dir,
                             const ToolRun& run, const CompileChoice& choice);

// The window's compile runs in the console, which tells nothing back: COMPILE
// writes what the compile is made from beside the record, in a file of its own
// (vc/LEVEL/LEVEL.N.compiling, N the first free number), and hands it to the
// console, which finishes it at the run's end. While it is there the compile
// runs or waits in a console's queue.
struct CompilingFile {
  std::string path;     // empty when it could not be written
  std::string problem;  // what went wrong, "" when it was written
};
// Writes the file. A choice that leaves nothing to keep writes it empty.
CompilingFile BeginCompiledFrom(const LevelSettings& settings, const std::string& files_dir,
                                const ToolRun& run, const CompileChoice& choice);
// The run ended: after one in which every step succeeded what it was made
// from becomes the level's record, with the .bsp it left, unless another
// compile of the level is under way, whose end would leave another .bsp; the
// file is removed in any case. Returns what went wrong, "" when nothing did.
std::string FinishCompiledFrom(const std::string& compiling, bool succeeded);
// Removes the files of the level's compiles under way. For when no console
// compiles: such files were left by a console that ended without finishing
// them (killed, say), and would keep every later compile from its record.
void DropCompilesUnderWay(const std::string& files_dir, const std::string& level);

}  // namespace varnel
