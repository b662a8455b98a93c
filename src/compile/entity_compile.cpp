#include "compile/entity_compile.h"

#include <algorithm>
#include <charconv>

#include "compile/compile_report.h"
#include "compile/wad_check.h"
#include "core/files_folder.h"
#include "map/level_space.h"
#include "platform/platform.h"

namespace varnel {

namespace {

constexpr std::string_view kFirstLine = "VARNEL compiled from 1";
// The number of a file that is there but could not be read.
constexpr std::uint64_t kUnread = 0;

std::string Hex(std::uint64_t value) {
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
  return std::string(text, end);
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& out, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::uint64_t BatchDigest(const LevelSettings& settings, const ToolRun& run) {
  return map::HashBytes(platform::JoinLines(StageBatch(settings, run)));
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string ChangeWhy(const map::LevelChange& change) {
  using Kind = map::LevelChange::Kind;
  switch (change.kind) {
    case Kind::kNone:
      return "nothing changed since the last compile";
    case Kind::kEntities:
      return "only entities changed: " + Joined(change.classes);
    case Kind::kBrushes:
      return "brushes or textures changed";
    case Kind::kLights:
      return "lights changed";
    case Kind::kTools:
      return "entities the compile tools read changed";
  }
  return {};
}

// The first of the files that differ between two lists, and how.
std::string FilesWhy(const std::vector<InputFile>& before, const std::vector<InputFile>& now) {
  for (const InputFile& file : now) {
    if (file.digest == kUnread) return "a file the compile reads cannot be read: " + file.path;
    const auto was = std::find_if(before.begin(), before.end(),
                                  [&](const InputFile& b) { return b.path == file.path; });
    if (was == before.end()) return "a file the compile reads is new: " + file.path;
    if (was->digest != file.digest) return "a file the compile reads changed: " + file.path;
  }
  for (const InputFile& file : before) {
    const auto is = std::find_if(now.begin(), now.end(),
                                 [&](const InputFile& n) { return n.path == file.path; });
    if (is == now.end()) return "a file the compile read is gone: " + file.path;
  }
  return {};
}

// Adds the file when it is there, once: its digest, taken from `known` when
// that saw the file with the same size and time.
void AddRead(std::vector<InputFile>& files, const std::string& path,
             const std::vector<InputFile>* known) {
  if (path.empty() || !platform::FileExists(path)) return;
  if (std::any_of(files.begin(), files.end(), [&](const InputFile& f) { return f.path == path; }))
    return;
  const platform::FileLook look = platform::LookAt(path);
  if (known) {
    const auto seen = std::find_if(known->begin(), known->end(), [&](const InputFile& f) {
      return f.path == path && f.look == look && f.digest != kUnread;
    });
    if (seen != known->end()) {
      files.push_back(*seen);
      return;
    }
  }
  std::uint64_t digest = kUnread;
  try {
    digest = map::HashBytes(platform::ReadFileBytes(path));
  } catch (const platform::FileError&) {
  }
  files.push_back({path, digest, look});
}

}  // namespace

std::vector<InputFile> FilesCompileReads(const LevelSettings& settings, std::string_view wad_key,
                                         const std::vector<InputFile>* known) {
  std::vector<InputFile> files;
  for (const std::string& entry : WadEntries(wad_key))
    AddRead(files, WadPlace(entry, settings.tools_folder), known);
  const std::string tools = settings.tools_folder.empty()
                                ? std::string()
                                : platform::IncludeTrailingDelimiter(settings.tools_folder);
  AddRead(files, tools + "lights.rad", known);
  if (!settings.map.empty()) AddRead(files, LevelFile(settings.map, ".rad"), known);
  const OptionValue& lights = settings.Option(*FindOptionBySetting("qrad", "lights"));
  if (lights.on && !lights.text.empty()) {
    // RAD tries the name as given (from the tools folder, where the batch
    // runs), with .rad added, then in the level's folder.
    const std::string level_folder = platform::ExtractFilePath(settings.map);
    for (const std::string& name : {lights.text, lights.text + ".rad"}) {
      AddRead(files, WadPlace(name, settings.tools_folder), known);
      if (!level_folder.empty()) AddRead(files, WadPlace(name, level_folder), known);
    }
  }
  return files;
}

std::string CompiledFromPath(const std::string& files_dir, const std::string& level) {
  return LevelRecordPath(files_dir, level, ".digest");
}

std::string CompiledFromText(const CompiledFrom& from) {
  std::string text(kFirstLine);
  text += "\nbatch " + Hex(from.batch);
  text += "\nbsp " + std::to_string(from.bsp.size) + " " + std::to_string(from.bsp.written);
  text += "\nbrushes " + Hex(from.level.brushes);
  text += "\nlights " + Hex(from.level.lights);
  text += "\ntools " + Hex(from.level.tools);
  if (from.files) {
    text += "\nfiles " + std::to_string(from.files->size());
    for (const InputFile& file : *from.files)
      text += "\nfile " + Hex(file.digest) + " " + std::to_string(file.look.size) + " " +
              std::to_string(file.look.written) + " " + file.path;
  }
  for (const auto& [digest, name] : from.level.entities)
    text += "\nentity " + Hex(digest) + " " + name;
  return text + "\n";
}

std::optional<CompiledFrom> ParseCompiledFrom(std::string_view text) {
  CompiledFrom from;
  from.bsp.exists = true;
  bool first = true;
  int seen = 0;                // the lines every record has, as bits
  std::size_t files_left = 0;  // the "file" lines the "files" line promised and are still to come
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (first) {
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = line.substr(space + 1);
    const auto hex = [&](std::uint64_t& out, int bit) {
      seen |= bit;
      return ReadNumber(rest, out, 16);
    };
    bool ok = false;
    if (word == "batch") {
      ok = hex(from.batch, 1);
    } else if (word == "brushes") {
      ok = hex(from.level.brushes, 2);
    } else if (word == "lights") {
      ok = hex(from.level.lights, 4);
    } else if (word == "tools") {
      ok = hex(from.level.tools, 8);
    } else if (word == "bsp") {
      seen |= 16;
      const std::size_t gap = rest.find(' ');
      ok = gap != std::string_view::npos && ReadNumber(rest.substr(0, gap), from.bsp.size) &&
           ReadNumber(rest.substr(gap + 1), from.bsp.written);
    } else if (word == "files") {
      std::size_t count = 0;
      ok = !from.files && ReadNumber(rest, count);
      from.files.emplace();
      files_left = count;
    } else if (word == "file") {
      // "file DIGEST SIZE TIME PATH"
      InputFile file;
      file.look.exists = true;
      std::string_view fields = rest;
      const auto field = [&](auto& out, int base) {
        const std::size_t gap = fields.find(' ');
        if (gap == std::string_view::npos || !ReadNumber(fields.substr(0, gap), out, base))
          return false;
        fields.remove_prefix(gap + 1);
        return true;
      };
      ok = from.files && files_left > 0 && field(file.digest, 16) && field(file.look.size, 10) &&
           field(file.look.written, 10);
      if (ok) {
        file.path = std::string(fields);
        from.files->push_back(std::move(file));
        --files_left;
      }
    } else if (word == "entity") {
      const std::size_t gap = rest.find(' ');
      std::uint64_t digest = 0;
      ok = gap != std::string_view::npos && ReadNumber(rest.substr(0, gap), digest, 16);
      if (ok) from.level.entities.emplace_back(digest, std::string(rest.substr(gap + 1)));
    }
    if (!ok) return std::nullopt;
  }
  if (first || seen != 31 || files_left != 0) return std::nullopt;
  // Sorted as DigestLevel sorts them, so a record edited by hand compares alike.
  std::sort(from.level.entities.begin(), from.level.entities.end());
  return from;
}

CompileChoice ChooseCompile(const LevelSettings& settings, const std::string& files_dir,
                            const ToolRun& run) {
  CompileChoice choice;
  if (!settings.generate_batch) {
    choice.why = "\"Generate BAT File\" is off: the batch runs as it is";
    return choice;
  }
  // The choice needs the faces' points and planes, not their polygons: the
  // level reads in time linear in its size.
  map::MapFile level;
  try {
    level = map::ReadMap(platform::ReadFileBytes(settings.map), map::Polygons::kSkip);
    choice.level = map::DigestLevel(level);
  } catch (const std::exception& e) {
    choice.why = std::string("the level cannot be read: ") + e.what();
    return choice;
  }
  std::string wad_key;
  for (const map::Entity& entity : level.entities)
    if (entity.ClassName() == "worldspawn") {
      wad_key = entity.Value("wad");
      break;
    }
  const std::string record = CompiledFromPath(files_dir, LevelName(settings.map));
  const bool recorded = platform::FileExists(record);
  std::optional<CompiledFrom> from;
  try {
    if (recorded) from = ParseCompiledFrom(platform::ReadFileBytes(record));
  } catch (const platform::FileError&) {
  }
  // A file the record saw with the same size and time is not read again.
  choice.files =
      FilesCompileReads(settings, wad_key, from && from->files ? &*from->files : nullptr);
  if (!recorded) {
    choice.why = "no earlier compile of the level on record";
    return choice;
  }
  if (!from) {
    choice.why = "the record of the last compile cannot be read: " + record;
    return choice;
  }
  if (platform::LookAt(LevelFile(settings.map, ".bsp")) != from->bsp) {
    choice.why = "the level's .bsp is not the one the last compile left";
    return choice;
  }
  if (BatchDigest(settings, run) != from->batch) {
    choice.why = "the compile options changed";
    return choice;
  }
  if (!from->files) {
    choice.why = "the record of the last compile does not name the files it read";
    return choice;
  }
  if (std::string why = FilesWhy(*from->files, choice.files); !why.empty()) {
    choice.why = std::move(why);
    return choice;
  }
  const map::LevelChange change = map::CompareDigests(from->level, *choice.level);
  choice.why = ChangeWhy(change);
  if (change.kind == map::LevelChange::Kind::kEntities) {
    // Entities moved, came or went: BSP must fill the same space again.
    std::string why;
    try {
      map::BspSpace space =
          map::ReadBspSpace(platform::ReadFileBytes(LevelFile(settings.map, ".bsp")));
      // Without visibility data (VIS off) the portal file BSP left tells the rooms apart.
      const std::string portals = LevelFile(settings.map, ".prt");
      if (space.Parts().empty() && platform::FileExists(portals))
        space.JoinByPortals(platform::ReadFileBytes(portals));
      why = map::SpaceChange(level, space);
    } catch (const std::exception& e) {
      why = std::string("the last compile's .bsp cannot be read: ") + e.what();
    }
    if (!why.empty()) {
      choice.why = std::move(why);
      return choice;
    }
  }
  choice.unchanged = change.kind == map::LevelChange::Kind::kNone;
  choice.entities_only = change.kind == map::LevelChange::Kind::kNone ||
                         change.kind == map::LevelChange::Kind::kEntities;
  return choice;
}

std::vector<std::string> ChosenBatch(const CompileChoice& choice, const LevelSettings& settings,
                                     const ToolRun& run) {
  return choice.entities_only ? EntityBatch(settings, run) : StageBatch(settings, run);
}

std::string ChoiceText(const CompileChoice& choice) {
  return (choice.entities_only ? "Entity-only compile: " : "Full compile: ") + choice.why;
}

namespace {
// What a compile of the chosen kind is made from, without the .bsp it will
// leave; nothing when it leaves nothing to keep.
std::optional<CompiledFrom> MadeFrom(const LevelSettings& settings, const ToolRun& run,
                                     const CompileChoice& choice) {
  // A compile without CSG made nothing of the .map as it is now.
  if (!choice.level || !settings.generate_batch ||
      (!choice.entities_only && !settings.StageOn(Stage::Csg)))
    return std::nullopt;
  return CompiledFrom{*choice.level, BatchDigest(settings, run), {}, choice.files};
}

std::string WriteRecord(const std::string& path, const std::string& text) {
  try {
    MakeFolders(platform::ExtractFilePath(path));
    platform::WriteFileBytes(path, text);
  } catch (const platform::FileError& e) {
    return std::string(e.what()) + ": the next compile is a full one";
  }
  return {};
}

// The record beside the file of a compile that runs: LEVEL.N.compiling beside
// LEVEL.digest.
std::string RecordBeside(const std::string& compiling) {
  std::string_view name = compiling;
  if (!name.ends_with(".compiling")) return {};
  name.remove_suffix(std::string_view(".compiling").size());
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(name.substr(0, dot)) + ".digest";
}

// The files of the level's compiles under way but `compiling`.
bool OtherCompileUnderWay(const std::string& compiling) {
  const std::string folder = platform::ExtractFilePath(compiling);
  for (const std::string& name : platform::ListFiles(folder, "*.compiling"))
    if (platform::IncludeTrailingDelimiter(folder) + name != compiling) return true;
  return false;
}

// The .bsp beside the .map, as the record's batch digest was made for it.
std::string KeepWithBsp(CompiledFrom from, const std::string& bsp, const std::string& record) {
  from.bsp = platform::LookAt(bsp);
  if (!from.bsp.exists) return "the level's .bsp is not there: the next compile is a full one";
  return WriteRecord(record, CompiledFromText(from));
}

// A clean run's file of what it was made from becomes the level's record.
std::string KeepFinished(const std::string& compiling) {
  if (!platform::FileExists(compiling)) return {};
  if (OtherCompileUnderWay(compiling))
    return "another compile of the level is under way: the next compile is a full one";
  try {
    const std::string text = platform::ReadFileBytes(compiling);
    const std::size_t level = text.rfind("\nlevel ");
    const std::optional<CompiledFrom> from =
        level == std::string::npos ? std::nullopt : ParseCompiledFrom(text.substr(0, level + 1));
    if (!from || RecordBeside(compiling).empty()) return {};
    std::string bsp = text.substr(level + 7);
    if (!bsp.empty() && bsp.back() == '\n') bsp.pop_back();
    return KeepWithBsp(*from, bsp, RecordBeside(compiling));
  } catch (const platform::FileError& e) {
    return std::string(e.what()) + ": the next compile is a full one";
  }
}
}  // namespace

std::string KeepCompiledFrom(const LevelSettings& settings, const std::string& files_dir,
                             const ToolRun& run, const CompileChoice& choice) {
  const std::optional<CompiledFrom> from = MadeFrom(settings, run, choice);
  if (!from) return {};
  return KeepWithBsp(*from, LevelFile(settings.map, ".bsp"),
                     CompiledFromPath(files_dir, LevelName(settings.map)));
}

CompilingFile BeginCompiledFrom(const LevelSettings& settings, const std::string& files_dir,
                                const ToolRun& run, const CompileChoice& choice) {
  const std::optional<CompiledFrom> from = MadeFrom(settings, run, choice);
  // The .bsp's place stands in for its look until the run ends.
  std::string text;
  if (from) text = CompiledFromText(*from) + "level " + LevelFile(settings.map, ".bsp") + "\n";
  const std::string level = LevelName(settings.map);
  const std::string folder = LevelFolder(files_dir, level);
  try {
    MakeFolders(folder);
  } catch (const platform::FileError& e) {
    return {{}, std::string(e.what()) + ": the next compile is a full one"};
  }
  // Each compile's file claims a number of its own.
  for (int n = 1; n < 1000; ++n) {
    const std::string path =
        folder + platform::kPathDelim + level + "." + std::to_string(n) + ".compiling";
    if (!platform::CreateNewFile(path)) continue;
    const std::string problem = WriteRecord(path, text);
    if (!problem.empty()) {
      platform::DeleteFile(path);
      return {{}, problem};
    }
    return {path, {}};
  }
  return {{}, "too many compiles of the level under way: the next compile is a full one"};
}

std::string FinishCompiledFrom(const std::string& compiling, bool succeeded) {
  const std::string problem = succeeded ? KeepFinished(compiling) : std::string();
  platform::DeleteFile(compiling);
  return problem;
}

void DropCompilesUnderWay(const std::string& files_dir, const std::string& level) {
  const std::string folder = LevelFolder(files_dir, level);
  for (const std::string& name : platform::ListFiles(folder, "*.compiling"))
    platform::DeleteFile(platform::IncludeTrailingDelimiter(folder) + name);
}

}  // namespace varnel
