/*
 * Splits a "wad" value into entries, turns each into the path CSG would open, and keeps those for
 * which no file exists. LevelMissingWads decides whether the check applies and supplies the tools
 * folder; MissingWadLines words the result for display. No state is kept here between calls.
 */
#include "compile/wad_check.h"

#include "platform/platform.h"

namespace varnel {

namespace {
bool IsAbsolute(const std::string& entry, ToolSystem system) {
  if (system == ToolSystem::Posix) return entry.starts_with('/');
  // The length test comes first, so a one-character entry is never read past its end. "C:hl.wad"
  // counts as having a drive even without a slash.
  const bool drive = entry.size() >= 2 && entry[1] == ':' &&
                     ((entry[0] >= 'A' && entry[0] <= 'Z') || (entry[0] >= 'a' && entry[0] <= 'z'));
  return drive || entry.starts_with('\\') || entry.starts_with('/');
}

// A Windows path on a POSIX system, which names nothing there.
bool LooksLikeWindowsPath(const std::string& entry) {
  return (entry.size() >= 2 && entry[1] == ':') || entry.starts_with('\\');
}
}  // namespace

std::vector<std::string> WadEntries(std::string_view value) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  // After the last entry start becomes size + 1, which ends the loop. "a.wad;;b.wad" gives ends 5,
  // 6 and 12: the second equals its start, so nothing is added.
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    if (end > start) entries.emplace_back(value.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// With no tools folder set, a relative entry stays as written.
std::string WadPlace(const std::string& entry, const std::string& tools_folder, ToolSystem system) {
  return IsAbsolute(entry, system) || tools_folder.empty()
             ? entry
             : platform::IncludeTrailingDelimiter(tools_folder) + entry;
}

std::vector<MissingWad> MissingWads(std::string_view wad_value, const std::string& tools_folder,
                                    ToolSystem system) {
  std::vector<MissingWad> missing;
  // Order and duplicates are kept: an entry listed twice is reported twice if missing.
  for (const std::string& entry : WadEntries(wad_value)) {
    const std::string place = WadPlace(entry, tools_folder, system);
    if (!platform::FileExists(place)) missing.push_back({entry, place});
  }
  return missing;
}

std::vector<MissingWad> LevelMissingWads(const LevelSettings& settings,
                                         std::string_view wad_value) {
  // Stage choices count only when the batch is generated; otherwise the WADs are checked whatever
  // the stages say.
  if (settings.generate_batch && !settings.StageOn(Stage::Csg)) return {};
  return MissingWads(wad_value, settings.tools_folder);
}

std::vector<std::string> MissingWadLines(const std::vector<MissingWad>& missing) {
  std::vector<std::string> lines;
  for (const MissingWad& wad : missing) {
    std::string line = wad.entry + ", looked for as " + wad.looked_in;
    if (kThisSystem == ToolSystem::Posix && LooksLikeWindowsPath(wad.entry))
      line += " (a Windows path, which names no file here)";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace varnel
