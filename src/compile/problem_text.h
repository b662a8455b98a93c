// The problems of a compile as varnel-cli prints them: a block of plain text
// each, or one JSON array for editors and build servers.
#pragma once

#include <string>
#include <vector>

#include "compile/compile_watch.h"

namespace varnel {

// The WADs CSG searches for the level's textures, a line each: the entry, where
// it is looked for, and whether it is there. Empty when the level names none.
std::vector<std::string> WadsSearched(const std::string& map, const std::string& tools_folder);

// One block per problem: its title, count and step, the tool's first line of it,
// what it means and what to do, the tool's own description and fix, the place,
// and for a missing texture the WADs searched.
std::string ProblemBlocks(const std::vector<Problem>& problems,
                          const std::vector<std::string>& wads_searched);

// The same as a JSON array of objects, one line each (no line end after the
// array). A path that is not UTF-8 keeps its bytes beside it (json_text.h).
std::string ProblemsJson(const std::vector<Problem>& problems,
                         const std::vector<std::string>& wads_searched);

}  // namespace varnel
