// The system's ShellLauncher: runs a batch file, runs a program or opens a
// document, without waiting.
#pragma once

#include <memory>

#include "core/interfaces.h"

namespace varnel {

std::unique_ptr<ShellLauncher> CreateShellLauncher();

}  // namespace varnel
