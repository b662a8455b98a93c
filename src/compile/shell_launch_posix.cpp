// Hands a file to the desktop on POSIX systems, without waiting: a batch file
// runs in the compile console, a program runs directly (a Windows program
// through wine) with its parameters, anything else opens in the desktop's
// default program for it. A launch that fails is reported, naming the file.
#include <cerrno>
#include <cstring>
#include <fstream>

#include "compile/batch_script.h"
#include "compile/shell_launch.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace varnel {

namespace {

// A file meant to run rather than to be opened: a Windows or Linux program, a
// script, a Windows program's extension, or a file without extension that has
// its execute bit. The execute bit alone does not make a document a program: on
// a Windows partition or from a zip every file has it, ".rmf" files too.
bool IsProgramFile(const std::string& path) {
  char magic[4] = {};
  std::ifstream file(path, std::ios::binary);
  file.read(magic, 4);
  const std::string_view head(magic, static_cast<std::size_t>(file.gcount()));
  const std::string name = platform::UpperCase(platform::ExtractFileName(path));
  const bool no_extension = name.find('.') == std::string::npos;
  return head.starts_with("MZ") || head.starts_with("\177ELF") || head.starts_with("#!") ||
         name.ends_with(".EXE") || name.ends_with(".COM") ||
         (no_extension && platform::IsExecutableFile(path));
}

class PosixShellLauncher : public ShellLauncher {
 public:
  explicit PosixShellLauncher(ShellLaunchOptions options) : options_(std::move(options)) {}

  int ShellLaunch(const std::string& file, const std::string& parameters, const std::string& folder,
                  int) override {
    if (!platform::FileExists(file))
      return Fail(kLaunchFileNotFound, "Cannot find \"" + file + "\": the file does not exist.");
    if (!folder.empty() && !platform::DirectoryExists(folder))
      return Fail(kLaunchPathNotFound,
                  "Cannot run \"" + file + "\": the folder \"" + folder + "\" does not exist.");
    const std::string path = platform::ExpandFileName(file);
    std::vector<std::string> argv;
    if (IsBatchFile(path)) {
      const std::string console = ConsoleProgram();
      if (console.empty())
        return Fail(kLaunchNoAssociation,
                    "Cannot run \"" + path +
                        "\": the compile console varnel-console was found neither beside VARNEL, "
                        "nor in ../libexec/varnel/ from it, nor on PATH.");
      argv.push_back(console);
      argv.insert(argv.end(), options_.console_options.begin(), options_.console_options.end());
      for (std::string& option : SplitCommandLine(parameters)) argv.push_back(std::move(option));
      argv.push_back(path);
    } else if (IsProgramFile(path)) {
      platform::ProgramStart start = platform::StartProgramFile(path, SplitCommandLine(parameters));
      if (!start.error.empty()) {
        while (start.error.ends_with('\n')) start.error.pop_back();
        return Fail(kLaunchNoAssociation, start.error);
      }
      argv = std::move(start.argv);
    } else {
      const std::string opener = platform::FindOnPath("xdg-open");
      if (opener.empty())
        return Fail(
            kLaunchNoAssociation,
            "Cannot open \"" + path + "\": xdg-open, which opens documents, is not on PATH.");
      argv = {opener, path};
    }
    const int error = platform::StartDetached(argv, folder);
    if (error == 0) return kLaunchStarted;
    return Fail(error == ENOENT || error == ENOTDIR ? kLaunchPathNotFound : kLaunchNoAssociation,
                "Cannot run \"" + path + "\": " + std::strerror(error) + ".");
  }

 private:
  std::string ConsoleProgram() const {
    if (!options_.console_program.empty()) return options_.console_program;
    return FindConsoleProgram(platform::ProgramFile());
  }

  int Fail(int code, const std::string& message) const {
    if (options_.report) options_.report(message);
    return code;
  }

  ShellLaunchOptions options_;
};

}  // namespace

std::string FindConsoleProgram(const std::string& program_file) {
  const std::string folder = platform::ExtractFilePath(program_file);
  for (const char* place : {"varnel-console", "../libexec/varnel/varnel-console"}) {
    const std::string candidate = platform::ExpandFileName(folder + place);
    if (platform::IsExecutableFile(candidate)) return candidate;
  }
  return platform::FindOnPath("varnel-console");
}

std::unique_ptr<ShellLauncher> CreateShellLauncher(const ShellLaunchOptions& options) {
  return std::make_unique<PosixShellLauncher>(options);
}

}  // namespace varnel
