// The program a batch line names, found the way the Windows command interpreter
// finds it, on every system; batch_program_posix.cpp and _win32.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace varnel {

// The file a program named in a batch line stands for, found the way the
// Windows command interpreter finds it from `folder` (see FindBatchProgram);
// "" when there is none.
std::string FindProgramFile(const std::string& name, const std::string& folder);

// The program a batch line names, found the way the Windows command interpreter
// finds it from `folder`: a name with a folder in it as it stands; a bare name in
// `folder` first, then along PATH. "tool.exe" that does not exist while "tool"
// does runs "tool"; a bare name without extension also finds "name.exe". POSIX
// systems only: on Windows the interpreter itself starts the program.
platform::ProgramStart FindBatchProgram(const std::string& name,
                                        const std::vector<std::string>& arguments,
                                        const std::string& folder);

}  // namespace varnel
