// Hands a file to the Windows shell without waiting. A batch file runs in the
// compile console, varnel-console.exe, when it is beside the program; without
// it, and for anything else, the shell's default action on the file (no verb)
// runs it: a batch file in a console of its own, a program, or a document opened
// with the program associated with its extension.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// shellapi.h relies on the types windows.h declares: it comes second.
#include <shellapi.h>
// The platform layer's own calls carry these names.
#undef CopyFile
#undef DeleteFile

#include "compile/batch_script.h"
#include "compile/shell_launch.h"
#include "platform/platform.h"

namespace varnel {

namespace {

class Win32ShellLauncher : public ShellLauncher {
 public:
  explicit Win32ShellLauncher(ShellLaunchOptions options) : options_(std::move(options)) {}

  int ShellLaunch(const std::string& file, const std::string& parameters, const std::string& folder,
                  int show_mode) override {
    if (IsBatchFile(file) && platform::FileExists(file)) {
      const std::string console = options_.console_program.empty()
                                      ? FindConsoleProgram(platform::ProgramFile())
                                      : options_.console_program;
      if (!console.empty())
        return StartConsole(console, parameters, platform::ExpandFileName(file), folder);
    }
    // A batch file's parameters are the console's: the shell runs it without them.
    const std::string given = IsBatchFile(file) ? std::string() : parameters;
    // The active window of this thread is the main window: it owns any message
    // the shell shows.
    HINSTANCE result = ::ShellExecuteA(::GetActiveWindow(), nullptr, file.c_str(), given.c_str(),
                                       folder.c_str(), show_mode);
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
  }

 private:
  // The console on its own, in the batch's folder; the console ends the run's
  // processes itself, so nothing ties it to VARNEL.
  int StartConsole(const std::string& console, const std::string& parameters,
                   const std::string& batch, const std::string& folder) {
    if (!folder.empty() && !platform::DirectoryExists(folder))
      return Fail(kLaunchPathNotFound,
                  "Cannot run \"" + batch + "\": the folder \"" + folder + "\" does not exist.");
    std::vector<std::string> argv{console};
    argv.insert(argv.end(), options_.console_options.begin(), options_.console_options.end());
    for (std::string& option : SplitCommandLine(parameters)) argv.push_back(std::move(option));
    argv.push_back(batch);
    std::string command = JoinCommandLine(argv);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(console.c_str(), command.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_PROCESS_GROUP, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &process))
      return Fail(kLaunchNoAssociation, "Cannot run \"" + batch + "\": the compile console " +
                                            console + " cannot be started.");
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return kLaunchStarted;
  }

  int Fail(int code, const std::string& message) const {
    if (options_.report) options_.report(message);
    return code;
  }

  ShellLaunchOptions options_;
};

}  // namespace

std::string FindConsoleProgram(const std::string& program_file) {
  const std::string candidate = platform::ExtractFilePath(program_file) + "varnel-console.exe";
  return platform::FileExists(candidate) ? candidate : std::string();
}

std::unique_ptr<ShellLauncher> CreateShellLauncher(const ShellLaunchOptions& options) {
  return std::make_unique<Win32ShellLauncher>(options);
}

}  // namespace varnel
