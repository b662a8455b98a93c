// Where VARNEL keeps its own files when the program's folder takes none: the
// probe of a folder and the per-user folder of the system.
#pragma once

#include <string>

namespace platform {

// True when a new file can be made in the folder (the current folder for empty
// text): a probe file is created there and removed again.
bool FolderTakesNewFile(const std::string& folder);

// The per-user folder for VARNEL's files, ending in a separator:
// $XDG_DATA_HOME/varnel/ (by default ~/.local/share/varnel/) on Linux,
// %APPDATA%\VARNEL\ on Windows. Empty when the environment names no such place.
// The folder is not created here.
std::string UserFilesFolder();

// Creates the folder and every missing folder above it; true when it exists afterwards.
bool ForceDirectories(const std::string& path);

}  // namespace platform
