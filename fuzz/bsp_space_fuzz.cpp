// The world's space of a compiled level and the portal file beside it: the
// input is a 4-byte size N, N bytes of the level, and the portal file's text.
// Either is read or refused, never crashing; a point's walk ends in a leaf,
// and what the parts say holds together.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/bsp_file.h"
#include "map/level_space.h"
#include "map/map_file.h"

namespace map = varnel::map;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t n = data[0] | data[1] << 8 | data[2] << 16 | std::size_t{data[3]} << 24;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::string_view bsp = rest.substr(0, n);
  const std::string_view portals = n < rest.size() ? rest.substr(n) : std::string_view();
  try {
    map::BspSpace space = map::ReadBspSpace(bsp);
    const bool had = !space.Parts().empty();
    const bool joined = space.JoinByPortals(portals);
    if (!had && !joined && !space.Parts().empty()) std::abort();
    for (const std::int32_t part : space.Parts())
      if (part < -1 || part >= space.PartCount()) std::abort();
    const std::string level =
        "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"info_player_start\"\n"
        "\"origin\" \"356 356 36\"\n}\n";
    map::SpaceChange(map::ReadMap(level, map::Polygons::kSkip), space);
  } catch (const map::BspError& e) {
    if (std::string(e.what()).empty()) std::abort();
  }
  return 0;
}
