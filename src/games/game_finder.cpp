#include "games/game_finder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "games/steam_library.h"
#include "platform/platform.h"

namespace varnel::games {

namespace fs = std::filesystem;

namespace {

// A liblist.gam or library list is a few hundred bytes; past this it is no such file.
constexpr std::uintmax_t kMaxListBytes = 1 << 20;

std::string Upper(std::string text) {
  return platform::UpperCase(std::move(text));
}

// A folder as the system writes it: a library list or a user may give "/" on
// Windows, where the paths shown and handed on keep to backslashes.
std::string Native(std::string path) {
  if constexpr (platform::kPathDelim == '\\') std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// A folder given by Steam or the user as the disk spells it: Steam's own value
// on Windows is all lower case.
std::string OnDisk(const std::string& path) {
  return platform::DiskCase(Native(path));
}

std::string Join(const std::string& folder, const std::string& name) {
  return platform::IncludeTrailingDelimiter(Native(folder)) + name;
}

// What stands at a path: nothing, what was wanted, or something that cannot be
// read as it (a loop of links, a pipe, a device, a folder for a file); the last
// is told as `problem`. Nothing is opened, so a pipe never blocks the search.
enum class Entry { kNone, kWanted, kUnreadable };

Entry LookAt(const std::string& path, fs::file_type wanted, std::string& problem) {
  std::error_code error;
  const fs::file_status link = fs::symlink_status(path, error);
  if (link.type() == fs::file_type::not_found) return Entry::kNone;
  if (error) {
    problem = "cannot read " + path + ": " + error.message();
    return Entry::kUnreadable;
  }
  const fs::file_status target = fs::status(path, error);
  if (target.type() == wanted) return Entry::kWanted;
  if (error) {
    problem = "cannot read " + path + ": " + error.message();
  } else {
    problem = "cannot read " + path + ": " +
              (wanted == fs::file_type::directory ? "not a folder" : "not a file");
  }
  return Entry::kUnreadable;
}

// A small file's bytes, or why it cannot be read.
bool ReadSmallFile(const std::string& path, std::string& bytes, std::string& problem) {
  if (LookAt(path, fs::file_type::regular, problem) == Entry::kUnreadable) return false;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) {
    problem = "cannot read " + path + ": " + error.message();
    return false;
  }
  if (size > kMaxListBytes) {
    problem = "cannot read " + path + ": too large for such a file";
    return false;
  }
  try {
    bytes = platform::ReadFileBytes(path);
  } catch (const std::exception& e) {
    problem = e.what();
    return false;
  }
  return true;
}

// The subfolders of a folder, by name; a folder that cannot be listed is told.
std::vector<std::string> Subfolders(const std::string& folder, std::vector<std::string>& problems) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code kind_error;
    if (it->is_directory(kind_error)) names.push_back(it->path().filename().string());
  }
  if (error) problems.push_back("cannot read the folder " + folder + ": " + error.message());
  std::sort(names.begin(), names.end(), platform::NameLess);
  return names;
}

// One name for the same folder reached by two paths (~/.steam/steam is a link).
std::string SameFolderKey(const std::string& folder) {
  std::error_code error;
  const fs::path canonical = fs::canonical(folder, error);
  return platform::PathKey(error ? folder : canonical.string());
}

class Finder {
 public:
  explicit Finder(GameSystem system) : system_(system) {}

  void SteamRoot(const std::string& given) {
    const std::string root = OnDisk(given);
    if (!Folder(root) || !Visit(root, steam_roots_seen_)) return;
    // The Steam folder is a library itself, also when its list names it not.
    SteamLibrary(root);
    const std::string list_file = Join(Join(root, "steamapps"), "libraryfolders.vdf");
    std::string bytes, problem;
    if (LookAt(list_file, fs::file_type::regular, problem) == Entry::kNone) return;
    if (!ReadSmallFile(list_file, bytes, problem)) {
      found_.problems.push_back(problem);
      return;
    }
    const LibraryList list = ReadLibraryFolders(bytes);
    if (!list.problem.empty()) found_.problems.push_back(list_file + ": " + list.problem);
    for (const std::string& library : list.folders) SteamLibrary(library);
  }

  // A folder the user added: a game folder, or a folder holding some.
  void UserFolder(const std::string& given) {
    const std::string folder = OnDisk(given);
    std::string problem;
    const Entry entry = LookAt(folder, fs::file_type::directory, problem);
    if (entry != Entry::kWanted) {
      found_.problems.push_back(
          entry == Entry::kNone ? "the game folder " + folder + " does not exist" : problem);
      return;
    }
    if (!EngineProgram(folder, system_).empty()) {
      GameFolder(folder, folder, false);
      return;
    }
    for (const std::string& name : Subfolders(folder, found_.problems)) {
      const std::string sub = Join(folder, name);
      if (!EngineProgram(sub, system_).empty()) GameFolder(sub, folder, false);
    }
  }

  FoundGames Take() { return std::move(found_); }

 private:
  bool Visit(const std::string& folder, std::vector<std::string>& seen) {
    const std::string key = SameFolderKey(folder);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return false;
    seen.push_back(key);
    return true;
  }

  // Whether a folder is there to look in; one that is named but cannot be
  // reached (a loop of links, a file) is told. Steam keeps libraries of drives
  // that are gone in its list: a folder that is not there at all is passed over.
  bool Folder(const std::string& folder) {
    std::string problem;
    const Entry entry = LookAt(folder, fs::file_type::directory, problem);
    if (entry == Entry::kUnreadable) found_.problems.push_back(problem);
    return entry == Entry::kWanted;
  }

  void SteamLibrary(const std::string& given) {
    const std::string library = OnDisk(given);
    if (!Folder(library)) return;
    const std::string game = Join(Join(Join(library, "steamapps"), "common"), "Half-Life");
    if (Folder(game)) GameFolder(OnDisk(game), library, true);
  }

  void GameFolder(const std::string& folder, const std::string& found_in, bool steam) {
    const std::string program = EngineProgram(folder, system_);
    if (program.empty() || !Visit(folder, game_folders_seen_)) return;
    std::vector<FoundGame> mods;
    for (const std::string& mod : Subfolders(folder, found_.problems)) {
      const std::string mod_folder = Join(folder, mod);
      const std::string liblist = Join(mod_folder, "liblist.gam");
      const bool valve = Upper(mod) == "VALVE";
      // A folder without liblist.gam (valve_hd, downloads, ...) is no mod.
      if (!valve && !platform::FileExists(liblist)) continue;
      FoundGame game;
      game.mod = mod;
      game.game_folder = folder;
      game.program = program;
      game.maps = Join(mod_folder, "maps");
      game.steam = steam;
      game.found_in = found_in;
      std::string bytes, problem;
      if (platform::FileExists(liblist) && !ReadSmallFile(liblist, bytes, problem))
        found_.problems.push_back(problem);
      game.name = LiblistGameName(bytes);
      if (game.name.empty()) game.name = valve ? "Half-Life" : mod;
      mods.push_back(std::move(game));
    }
    std::stable_sort(mods.begin(), mods.end(), [](const FoundGame& a, const FoundGame& b) {
      const bool a_valve = Upper(a.mod) == "VALVE", b_valve = Upper(b.mod) == "VALVE";
      if (a_valve != b_valve) return a_valve;
      return platform::NameLess(a.Label(), b.Label());
    });
    found_.games.insert(found_.games.end(), mods.begin(), mods.end());
  }

  GameSystem system_;
  FoundGames found_;
  std::vector<std::string> steam_roots_seen_, game_folders_seen_;
};

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

std::string FoundGame::Label() const {
  return Upper(mod) == "VALVE" ? name : name + " (" + mod + ")";
}

std::string EngineProgram(const std::string& game_folder, GameSystem system) {
  std::vector<const char*> names = {"hl.exe"};
  if (system == GameSystem::Posix) names = {"hl.sh", "hl_linux", "hl.exe"};
  for (const char* name : names) {
    const std::string program = Join(game_folder, name);
    if (platform::FileExists(program)) return program;
  }
  return {};
}

FoundGames FindGames(const GamePlaces& places, GameSystem system) {
  Finder finder(system);
  for (const std::string& root : places.steam_roots) finder.SteamRoot(root);
  for (const std::string& folder : places.folders) finder.UserFolder(folder);
  return finder.Take();
}

std::vector<FoundGame> GamesNamed(const std::vector<FoundGame>& games, const std::string& name) {
  std::vector<FoundGame> named;
  const std::string wanted = Upper(name);
  for (const FoundGame& game : games) {
    if (Upper(game.Label()) == wanted || Upper(game.name) == wanted || Upper(game.mod) == wanted)
      named.push_back(game);
  }
  return named;
}

std::string CommandLineForMod(const std::string& command_line, const std::string& mod) {
  const std::vector<std::string> words = SplitWords(command_line);
  const bool valve = Upper(mod) == "VALVE" || mod.empty();
  // The user's own text stays as typed when there is nothing to change.
  if (valve && std::find(words.begin(), words.end(), "-game") == words.end()) return command_line;
  std::string rest;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "-game") {
      ++i;  // and its folder
      continue;
    }
    rest += (rest.empty() ? "" : " ") + words[i];
  }
  if (valve) return rest;
  return "-game " + mod + (rest.empty() ? "" : " " + rest);
}

void ChooseGame(LevelSettings& settings, const FoundGame& game) {
  settings.game = game.program;
  settings.bsp_folder = game.maps;
  settings.command_line = CommandLineForMod(settings.command_line, game.mod);
}

}  // namespace varnel::games
