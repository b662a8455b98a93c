// The level editors the user has: the programs the desktop opens level files
// with. A first run looks beside them for the compile tools, where users of
// those editors often keep them.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The programs that open Worldcraft's and Hammer's .rmf, J.A.C.K.'s .jmf and
// the .map file, each once, as full paths. Windows asks the shell's file
// associations; elsewhere none are known.
std::vector<std::string> LevelEditorPrograms();

}  // namespace platform
