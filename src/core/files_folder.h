// The folder VARNEL keeps its own files in: the default settings file
// varnel.ini, the WAD list VARNEL_WADS.cgf, the stored settings (*.stg) and the
// version folder vc. The window and the command-line program both take it from here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace varnel {

// Tells whether a folder takes a new file. Empty stands for the system's probe,
// which creates a file there and removes it again; tests answer for folders they
// cannot make read-only.
using FolderProbe = std::function<bool(const std::string& folder)>;

// True for a program installed with its compile console in ../libexec/varnel/
// (cmake --install, the .deb): its folder is a system folder such as /usr/bin.
bool IsInstalledProgram(const std::string& program_dir);

// The program's folder when it takes a new file, so a portable copy keeps its
// files beside it. Otherwise (a program installed where the user cannot write)
// the per-user folder, created here. When the system names no per-user folder or
// it cannot be created, the program's folder all the same: the operations that
// write there then report their errors as before. The result ends in a separator
// unless program_dir is empty and is used.
// An installed program always uses the per-user folder.
std::string FilesFolder(const std::string& program_dir, const FolderProbe& takes_new_file = {});

// The folder of every level's versions: "vc" in the files folder.
std::string VersionFolder(const std::string& files_dir);
// One level's folder there, "vc/LEVEL", which also holds what VARNEL keeps of
// the level's compiles, and such a file: "vc/LEVEL/LEVEL" + ending (".figures",
// ".times", ".digest").
std::string LevelFolder(const std::string& files_dir, const std::string& level);
std::string LevelRecordPath(const std::string& files_dir, const std::string& level,
                            std::string_view ending);

// Readies the files folder for a session: its version folder is made when
// missing, and it becomes the current folder, so relative paths count from it.
void EnterFilesFolder(const std::string& files_dir);

}  // namespace varnel
