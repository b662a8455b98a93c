// How a batch file and a program's parameter text are read where there is no
// Windows shell: the compile console runs a batch file with /bin/sh, and a
// program started directly gets its parameter text split into arguments the way
// a Windows program splits its own command line.
#pragma once

#include <string>
#include <vector>

namespace varnel {

// True for a file name ending in ".bat" or ".cmd", in any letter case.
bool IsBatchFile(const std::string& path);

// The /bin/sh script that runs a batch file's text with `folder` as its working
// folder: the folder is searched first for commands (as the Windows shell finds
// the bare tool names there), COPY copies a file into a folder or onto a file,
// every CR is dropped and the rest of each line is left to the shell as typed, so
// redirections such as "> CSGLog.txt" behave as they do in a batch file. Each
// line is echoed as it runs, as a batch file echoes its commands.
std::string BatchToShellScript(const std::string& batch, const std::string& folder);

// The text in single quotes for /bin/sh, inner single quotes escaped.
std::string ShellQuote(const std::string& text);

// A parameter text split into arguments by the rules of the Windows C run-time:
// spaces and tabs separate; double quotes group and are removed ("" inside a
// quoted part is one double quote); backslashes are literal except before a
// double quote, where each pair gives one backslash and an odd one escapes it.
std::vector<std::string> SplitCommandLine(const std::string& text);

}  // namespace varnel
