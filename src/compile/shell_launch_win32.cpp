// Hands a file to the Windows shell: its default action on the file (no verb),
// which runs a batch file in a console of its own, runs a program or opens a
// document with the program associated with its extension. Never waits.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// shellapi.h relies on the types windows.h declares: it comes second.
#include <shellapi.h>

#include "compile/shell_launch.h"

namespace varnel {

namespace {
class Win32ShellLauncher : public ShellLauncher {
 public:
  int ShellLaunch(const std::string& file, const std::string& parameters, const std::string& folder,
                  int show_mode) override {
    // The active window of this thread is the main window: it owns any message
    // the shell shows.
    HINSTANCE result = ::ShellExecuteA(::GetActiveWindow(), nullptr, file.c_str(),
                                       parameters.c_str(), folder.c_str(), show_mode);
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
  }
};
}  // namespace

std::unique_ptr<ShellLauncher> CreateShellLauncher(const ShellLaunchOptions&) {
  return std::make_unique<Win32ShellLauncher>();
}

}  // namespace varnel
