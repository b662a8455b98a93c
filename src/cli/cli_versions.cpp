// varnel-cli versions: the version buttons of the window, one action a run.
#include <ctime>
#include <filesystem>
#include <ostream>

#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "platform/platform.h"
#include "versions/version_store.h"

namespace varnel::cli {

namespace {

const char* ActionName(VersionsAction action) {
  switch (action) {
    case VersionsAction::kList:
      return "list";
    case VersionsAction::kUpdate:
      return "update";
    case VersionsAction::kRollback:
      return "rollback";
    case VersionsAction::kDelete:
      return "delete";
    case VersionsAction::kClear:
      return "clear";
  }
  return "";
}

// The local time a file was last written, "YYYY-MM-DD HH:MM:SS".
std::string WriteTime(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return "(time unknown)";
  const std::time_t t =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  char text[32];
  const std::tm* local = std::localtime(&t);
  if (!local || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local))
    return "(time unknown)";
  return text;
}

// A stored version's files that are there: its ".map" and, when kept, ".rmf".
std::string VersionFiles(const std::string& folder, const std::string& version) {
  std::string files;
  for (const char* ext : {".map", ".rmf"}) {
    if (!platform::FileExists(JoinPath(folder, version + ext))) continue;
    if (!files.empty()) files += ' ';
    files += version + ext;
  }
  return files;
}

// The listed version with that number; throws when there is none.
int SelectVersion(Session& s, int number) {
  const std::string name = VersionName(s.logic.ListedMapBase, number);
  const std::vector<std::string> items = s.ui.Items("listFile");
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] != name) continue;
    s.ui.SetItemIndex("listFile", static_cast<int>(i));
    return static_cast<int>(i);
  }
  throw CliError("no version " + std::to_string(number) + " of " + s.logic.ListedMapBase + " (" +
                     platform::ExpandFileName(s.logic.MapVersionFolder()) + ")",
                 kExitUsage);
}

}  // namespace

int RunVersions(const CliCommand& command, const std::string& program_file, CliIo& io) {
  const VersionsAction action = command.action;
  const bool asks = action == VersionsAction::kRollback || action == VersionsAction::kClear;
  if (asks && !command.yes && !io.terminal)
    throw CliError(std::string("versions ") + ActionName(action) +
                       " asks before it changes files and there is no terminal to ask on: give "
                       "--yes to go ahead",
                   kExitUsage);

  Session s(io, command.yes);
  s.Start(program_file, command);
  FormLogic& logic = s.logic;
  const std::string map = s.ui.Text("edMAP");
  if (logic.ListedMapBase.empty())
    throw CliError(map.empty() ? "no level in the settings: files.map is empty"
                               : "no level to keep versions of: files.map names no file: " + map,
                   kExitUsage);
  // The window disables every version button but the list while version control is off.
  if (action != VersionsAction::kList && !s.ui.Checked("btnVC"))
    throw CliError(
        "Version Control ON is off in the settings (buttons.VCON); give --set buttons.VCON=1",
        kExitUsage);

  const std::string level = logic.ListedMapBase;
  const std::string folder = logic.MapVersionFolder();
  const auto failed = [&] { return s.prompts.messages() > 0 || s.prompts.declined() > 0; };
  switch (action) {
    case VersionsAction::kList:
      for (const std::string& version : s.ui.Items("listFile")) {
        const std::string number = version.substr(version.size() - 3);
        io.out << std::stoi(number) << "  " << WriteTime(JoinPath(folder, version + ".map")) << "  "
               << VersionFiles(folder, version) << '\n';
      }
      return kExitOk;
    case VersionsAction::kUpdate: {
      logic.btnVCUpdateClick();
      if (failed()) return kExitFailed;
      const std::vector<std::string> items = s.ui.Items("listFile");
      if (items.empty()) return kExitFailed;
      io.out << "Stored version " << std::stoi(items.front().substr(items.front().size() - 3))
             << " of " << level << ": " << VersionFiles(folder, items.front()) << '\n';
      return kExitOk;
    }
    case VersionsAction::kRollback: {
      SelectVersion(s, command.version);
      logic.btnVCRollbackClick();
      if (s.prompts.declined() > 0) {
        io.err << "varnel-cli: nothing rolled back\n";
        return kExitFailed;
      }
      if (failed()) return kExitFailed;
      io.out << "Rolled " << level << " back to version " << command.version << '\n';
      return kExitOk;
    }
    case VersionsAction::kDelete:
      SelectVersion(s, command.version);
      logic.btnVCDeleteClick();
      if (failed()) return kExitFailed;
      io.out << "Deleted version " << command.version << " of " << level << '\n';
      return kExitOk;
    case VersionsAction::kClear:
      if (!platform::DirectoryExists(folder)) {
        io.out << "No versions of " << level << " to clear\n";
        return kExitOk;
      }
      logic.btnVCClearClick();
      if (s.prompts.declined() > 0) {
        io.err << "varnel-cli: nothing cleared\n";
        return kExitFailed;
      }
      if (failed()) return kExitFailed;
      io.out << "Cleared every version of " << level << '\n';
      return kExitOk;
  }
  return kExitFailed;
}

}  // namespace varnel::cli
