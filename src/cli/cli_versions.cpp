// varnel-cli versions: the versions of the level, one action a run.
#include <ctime>
#include <filesystem>
#include <ostream>

#include "cli/cli_commands.h"
#include "cli/cli_level.h"
#include "core/files_folder.h"
#include "platform/platform.h"
#include "versions/level_versions.h"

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

// Throws when the level has no version of that number.
void CheckVersion(const LevelVersions& versions, int number) {
  if (!versions.Has(number))
    throw CliError("no version " + std::to_string(number) + " of " + versions.Level() + " (" +
                       platform::ExpandFileName(versions.Folder()) + ")",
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

  const CommandLevel loaded = LoadCommandLevel(program_file, command, io);
  const LevelSettings& settings = loaded.settings;
  LevelVersions versions(VersionFolder(loaded.files_dir), settings.map);
  if (!versions.HasLevel())
    throw CliError(settings.map.empty()
                       ? "no level in the settings: files.map is empty"
                       : "no level to keep versions of: files.map names no file: " + settings.map,
                   kExitUsage);
  // The window disables every version button but the list while version control is off.
  if (action != VersionsAction::kList && !settings.version_control)
    throw CliError(
        "Version Control ON is off in the settings (buttons.VCON); give --set buttons.VCON=1",
        kExitUsage);

  Terminal terminal(io, command.yes);
  const std::string level = versions.Level();
  const std::string folder = versions.Folder();
  switch (action) {
    case VersionsAction::kList:
      for (int number : versions.Numbers()) {
        io.out << number << "  " << WriteTime(JoinPath(folder, versions.Name(number) + ".map"))
               << "  " << versions.Files(number);
        if (const auto other = versions.TakenOfOtherLevel(number))
          io.out << "  (of " << *other << ')';
        io.out << '\n';
      }
      return kExitOk;
    case VersionsAction::kUpdate: {
      const LevelVersions::Taken taken = versions.Take(settings.versions.overwrite);
      if (taken.empty_level) terminal.ShowMessage(kEmptyLevel);
      if (taken.no_free_number) terminal.ShowMessage(kNoFreeNumber);
      if (taken.folder_missing) terminal.ShowMessage(kFolderNotMade + folder);
      for (int i = 0; i < taken.failed_copies; ++i) terminal.ShowMessage(kCopyFailed);
      if (terminal.messages() > 0 || !versions.Has(taken.number)) return kExitFailed;
      io.out << "Stored version " << taken.number << " of " << level << ": "
             << versions.Files(taken.number) << '\n';
      return kExitOk;
    }
    case VersionsAction::kRollback: {
      CheckVersion(versions, command.version);
      if (!terminal.Confirm(kRestoreQuestion, kRestoreCaption)) {
        io.err << "varnel-cli: nothing rolled back\n";
        return kExitFailed;
      }
      // Asked on a terminal whatever --yes says: --yes answers the usual question only.
      if (const auto other = versions.TakenOfOtherLevel(command.version)) {
        if (!io.terminal)
          throw CliError("version " + std::to_string(command.version) + " was taken of " + *other +
                             ", not of " + versions.LevelFile() +
                             ": nothing rolled back (on a terminal you are asked whether to "
                             "roll it back all the same)",
                         kExitUsage);
        Terminal asker(io, false);
        if (!asker.Confirm(
                OtherLevelQuestion(versions.Name(command.version), *other, versions.LevelFile()),
                kRestoreCaption)) {
          io.err << "varnel-cli: nothing rolled back\n";
          return kExitFailed;
        }
      }
      const int failed = versions.Restore(command.version);
      for (int i = 0; i < failed; ++i) terminal.ShowMessage(kCopyFailed);
      if (failed > 0) return kExitFailed;
      io.out << "Rolled " << level << " back to version " << command.version << '\n';
      return kExitOk;
    }
    case VersionsAction::kDelete:
      CheckVersion(versions, command.version);
      versions.Delete(command.version);
      io.out << "Deleted version " << command.version << " of " << level << '\n';
      return kExitOk;
    case VersionsAction::kClear:
      if (!platform::DirectoryExists(folder)) {
        io.out << "No versions of " << level << " to clear\n";
        return kExitOk;
      }
      if (!terminal.Confirm(kClearQuestion, kClearCaption)) {
        io.err << "varnel-cli: nothing cleared\n";
        return kExitFailed;
      }
      versions.Clear();
      io.out << "Cleared every version of " << level << '\n';
      return kExitOk;
  }
  return kExitFailed;
}

}  // namespace varnel::cli
