#include "games/steam_library.h"

#include "games/key_values.h"
#include "platform/platform.h"

namespace varnel::games {

namespace {
bool Numbered(const std::string& key) {
  return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

std::string Upper(std::string text) {
  return platform::UpperCase(std::move(text));
}
}  // namespace

LibraryList ReadLibraryFolders(std::string_view text) {
  const KeyValueText read = ReadKeyValues(text);
  LibraryList list;
  list.problem = read.problem;
  for (const KeyValue& top : read.keys) {
    if (!top.block) continue;
    for (const KeyValue& entry : top.children) {
      if (!Numbered(entry.key)) continue;  // "contentstatsid" and the like
      std::string folder;
      if (!entry.block) {
        folder = entry.value;
      } else if (const KeyValue* path = FindKey(entry, "path"); path && !path->block) {
        folder = path->value;
      }
      if (!folder.empty()) list.folders.push_back(folder);
    }
  }
  if (list.problem.empty() && read.keys.empty()) list.problem = "no library is named";
  return list;
}

std::string LiblistGameName(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.size() < 4 || Upper(std::string(line.substr(0, 4))) != "GAME") continue;
    line.remove_prefix(4);
    if (!line.empty() && line.front() != ' ' && line.front() != '\t' && line.front() != '"')
      continue;  // "gamedll" and other keys that begin the same
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos) continue;
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) continue;
    std::string name(line.substr(open + 1, close - open - 1));
    // Control bytes have no place in a name shown in a menu.
    for (char& c : name)
      if (static_cast<unsigned char>(c) < ' ') c = ' ';
    return name;
  }
  return {};
}

bool InSteamHalfLife(const std::string& program) {
  std::string folder = platform::ExtractFilePath(program);
  std::vector<std::string> parts;
  std::string part;
  for (char c : folder) {
    if (platform::IsPathDelimiter(c)) {
      if (!part.empty()) parts.push_back(Upper(part));
      part.clear();
    } else {
      part += c;
    }
  }
  const std::size_t n = parts.size();
  return n >= 3 && parts[n - 3] == "STEAMAPPS" && parts[n - 2] == "COMMON" &&
         parts[n - 1] == "HALF-LIFE";
}

}  // namespace varnel::games
