#include "cli/cli_session.h"

#include <istream>
#include <ostream>

#include "platform/platform.h"

namespace varnel::cli {

namespace {
// A box's lines as one line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}
}  // namespace

void TerminalPrompts::ShowMessage(const std::string& text) {
  ++messages_;
  io_.err << "varnel-cli: " << OneLine(text) << '\n';
}

bool TerminalPrompts::ConfirmOkCancel(const std::string& text, const std::string& caption) {
  if (assume_yes_) return true;
  std::string answer;
  if (io_.terminal) {
    io_.err << caption << ": " << OneLine(text) << " [y/N] " << std::flush;
    std::getline(io_.in, answer);
  }
  const bool ok = platform::UpperCase(answer) == "Y" || platform::UpperCase(answer) == "YES";
  if (!ok) ++declined_;
  return ok;
}

Session::Session(CliIo& io, bool assume_yes) : prompts(io, assume_yes) {
  logic.ReadOnlySettings = true;
  // The start-up sequence picks the folder of VARNEL's files as for the window.
  logic.ProgramFolderProbe = io.program_folder_probe;
}

void Session::Start(const std::string& program_file, const CliCommand& command) {
  std::vector<std::string> args{program_file};
  if (command.settings) {
    // A settings file named but missing is an error here; the window would fall
    // back to its default file, which would compile some other level.
    const std::string& settings = *command.settings;
    if (platform::DirectoryExists(settings))
      throw CliError("not a settings file: " + settings + " is a folder", kExitUsage);
    if (!platform::FileExists(settings))
      throw CliError("settings file not found: " + settings, kExitUsage);
    args.push_back(platform::ExpandFileName(settings));
  }
  logic.SettingsOverrides = command.overrides;
  try {
    logic.FormShow(args);
    if (command.preset) LoadPreset(*command.preset);
  } catch (const platform::FileError& e) {
    throw CliError(std::string("cannot read the settings: ") + e.what(), kExitUsage);
  }
}

void Session::LoadPreset(const std::string& name) {
  std::string file = name;
  if (!platform::UpperCase(file).ends_with(".STG")) file += ".stg";
  const std::vector<std::string> items = ui.Items("listSettings");
  // The exact name first, then one that differs only in letter case.
  int index = -1;
  for (int pass = 0; pass < 2 && index < 0; ++pass) {
    for (std::size_t i = 0; i < items.size() && index < 0; ++i) {
      const bool same =
          pass == 0 ? items[i] == file : platform::UpperCase(items[i]) == platform::UpperCase(file);
      if (same) index = static_cast<int>(i);
    }
  }
  if (index < 0)
    throw CliError("no stored settings named " + name + " (" +
                       platform::IncludeTrailingDelimiter(logic.FilesDir) + file + ")",
                   kExitUsage);
  ui.SetItemIndex("listSettings", index);
  logic.btnRetrieveClick();
}

}  // namespace varnel::cli
