#include "compile/console_args.h"

namespace varnel {

std::vector<std::string> ConsoleGameOptions(const std::optional<GameStart>& game,
                                            bool play_when_done) {
  if (!game) return {};
  std::vector<std::string> options{"--game",         game->program,   "--game-parameters",
                                   game->parameters, "--game-folder", game->folder};
  if (play_when_done) options.push_back("--play-when-done");
  return options;
}

std::optional<ConsoleArgs> ParseConsoleArgs(const std::vector<std::string>& args) {
  ConsoleArgs parsed;
  GameStart game;
  std::string warn;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* value = nullptr;
    if (arg == "--game") {
      value = &game.program;
    } else if (arg == "--game-parameters") {
      value = &game.parameters;
    } else if (arg == "--game-folder") {
      value = &game.folder;
    } else if (arg == "--files") {
      value = &parsed.files;
    } else if (arg == "--compiling") {
      value = &parsed.compiling;
    } else if (arg == "--why") {
      value = &parsed.why;
    } else if (arg == "--warn") {
      value = &warn;
    } else if (arg == "--exit-when-done") {
      parsed.exit_when_done = true;
    } else if (arg == "--play-when-done") {
      parsed.play_when_done = true;
    } else if (arg.starts_with("--") || !parsed.batch.empty()) {
      return std::nullopt;
    } else {
      parsed.batch = arg;
    }
    if (value) {
      if (i + 1 >= args.size()) return std::nullopt;
      *value = args[++i];
    }
  }
  if (parsed.batch.empty()) return std::nullopt;
  if (!warn.empty()) {
    const bool digits =
        warn.size() <= 3 && warn.find_first_not_of("0123456789") == std::string::npos;
    const int percent = digits ? std::stoi(warn) : 0;
    if (percent < 1 || percent > 100) return std::nullopt;
    parsed.warn_percent = percent;
  }
  if (!game.program.empty()) parsed.game = game;
  return parsed;
}

}  // namespace varnel
