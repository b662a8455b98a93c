// The level's WAD files, checked before a compile as the CSG tool will look for
// them: each entry of the worldspawn's "wad" key as given, which for a relative
// entry is from the tools folder, where the batch runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compile/tool_finder.h"

namespace varnel {

// The entries of a "wad" value as CSG reads it: split at ';', empty entries
// skipped, nothing trimmed (a space is part of a file's name).
std::vector<std::string> WadEntries(std::string_view value);

// Where CSG, running in the tools folder, looks for an entry (see MissingWads).
std::string WadPlace(const std::string& entry, const std::string& tools_folder,
                     ToolSystem system = kThisSystem);

// An entry CSG will not find, and the place it is looked for in.
struct MissingWad {
  std::string entry;
  std::string looked_in;
};

// The entries of the value that CSG, running in the tools folder, will not find.
// An entry is absolute on POSIX when it starts with "/", on Windows with "\",
// "/" or a drive ("C:"); any other is taken from the tools folder.
std::vector<MissingWad> MissingWads(std::string_view wad_value, const std::string& tools_folder,
                                    ToolSystem system = kThisSystem);

// The WADs a compile of the level will miss: none when the generated batch
// leaves CSG out, else MissingWads of the key's value from the tools folder.
std::vector<MissingWad> LevelMissingWads(const LevelSettings& settings, std::string_view wad_value);

// The missing WADs as the window and varnel-cli tell them, one line each:
// "deprecated/hlwad.wad, looked for as /tools/deprecated/hlwad.wad".
std::vector<std::string> MissingWadLines(const std::vector<MissingWad>& missing);

}  // namespace varnel
