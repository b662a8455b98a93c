// What a command works on: the level's settings loaded as the window loads them
// at start, but never written, and the terminal in place of the window's boxes.
#pragma once

#include <string>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "core/level_settings.h"
#include "games/game_finder.h"

namespace varnel::cli {

// Messages become lines on standard error; a question is asked on the terminal,
// or answered yes with --yes.
class Terminal {
 public:
  Terminal(CliIo& io, bool assume_yes) : io_(io), assume_yes_(assume_yes) {}
  void ShowMessage(const std::string& text);
  // True when the person answers yes.
  bool Confirm(const std::string& text, const std::string& caption);
  int messages() const { return messages_; }

 private:
  CliIo& io_;
  bool assume_yes_;
  int messages_ = 0;
};

struct CommandLevel {
  std::string files_dir;      // the folder of VARNEL's files (FilesFolder)
  std::string settings_path;  // the settings file read
  LevelSettings settings;
};

// The command's settings file (the default one unless named) with its --set
// values, read as the window reads it at start, then its --preset. The files
// folder becomes the current folder. Throws CliError with kExitUsage when the
// settings cannot be read or the preset does not exist. --set files.game=NAME
// then chooses the found game of that name (an error when none or several are).
CommandLevel LoadCommandLevel(const std::string& program_file, const CliCommand& command,
                              const CliIo& io);

// Where games are looked for: Steam's folders (the system's, or those the
// caller gives) and the folders the settings file adds.
games::GamePlaces CommandGamePlaces(const std::string& settings_path, const CliIo& io);

}  // namespace varnel::cli
