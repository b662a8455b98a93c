// How a batch file and a program's parameter text are read where there is no
// Windows shell: a program started directly gets its parameter text split into
// arguments the way a Windows program splits its own command line.
#pragma once

#include <string>
#include <vector>

namespace varnel {

// True for a file name ending in ".bat" or ".cmd", in any letter case.
bool IsBatchFile(const std::string& path);

// A parameter text split into arguments by the rules of the Windows C run-time:
// spaces and tabs separate; double quotes group and are removed ("" inside a
// quoted part is one double quote); backslashes are literal except before a
// double quote, where each pair gives one backslash and an odd one escapes it.
std::vector<std::string> SplitCommandLine(const std::string& text);

// The arguments as one command line that SplitCommandLine (and every Windows
// program) splits back into the same arguments: an argument that is empty or
// holds a space, tab or double quote is quoted, with its double quotes and the
// backslashes before them escaped.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

}  // namespace varnel
