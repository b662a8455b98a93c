// The compiled level's reader, the WAD directory reader and the history reader
// on any bytes: each reads them or refuses them with a message, never crashing,
// and what is read makes a report, whose JSON is UTF-8, and a history line that
// reads back; the world's space is read or refused, and a point's walk ends in a
// leaf it holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "map/bsp_file.h"
#include "map/level_history.h"
#include "map/level_report.h"
#include "map/wad_file.h"
#include "platform/json_text.h"

namespace map = varnel::map;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  map::History history = map::ReadHistory(bytes);
  for (const std::string& problem : history.problems)
    if (problem.empty()) std::abort();
  std::vector<map::ReportWad> wads(1);
  try {
    wads[0].textures = map::ReadWadNames(bytes);
  } catch (const map::WadError& e) {
    if (std::string(e.what()).empty()) std::abort();
  }
  try {
    const map::BspLevel level = map::ReadBsp(bytes);
    const map::LevelReport report = map::MakeReport("fuzz", level, history, wads);
    // The JSON is UTF-8 whatever bytes the level's names hold.
    const std::string json = map::ReportJson(report);
    if (map::ReportText(report).empty() || json.empty() || !platform::IsUtf8(json)) std::abort();
    // The compile added reads back as the newest; older lines may make room.
    const map::Compile compile = report.Figures("2026-01-02 03:04:05");
    const map::History after = map::ReadHistory(map::AddToHistory(bytes, compile));
    if (after.compiles.empty() ||
        map::HistoryLine(after.compiles.back()) != map::HistoryLine(compile))
      std::abort();
  } catch (const map::BspError& e) {
    if (std::string(e.what()).empty()) std::abort();
  }
  // The world's space: read or refused, and a point walked to a leaf it holds.
  try {
    const map::BspSpace space = map::ReadBspSpace(bytes);
    for (const map::Vec3 p : {map::Vec3{0, 0, 0}, map::Vec3{1e9, -1e9, 3}, map::Vec3{}}) {
      const std::int32_t leaf = space.LeafAt(p);
      space.Contents(leaf);
      if (!space.Parts().empty() &&
          space.Parts()[static_cast<std::size_t>(leaf)] >= space.PartCount())
        std::abort();
    }
  } catch (const map::BspError& e) {
    if (std::string(e.what()).empty()) std::abort();
  }
  return 0;
}
