// The WAD check before a compile: any text is read as a level (or refused with a
// line-numbered error), its worldspawn's "wad" key split as CSG splits it and
// each entry looked for, never crashing. The reader that streams the level
// finds the key the whole reader finds on every level that reader takes, and
// the same answer whatever the pieces the bytes come in.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "compile/wad_check.h"
#include "map/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string value;
  std::optional<std::string> whole;
  try {
    value = varnel::map::WorldspawnValue(text, "wad");
    whole = value;
  } catch (const varnel::map::MapError& e) {
    if (e.line() < 1) std::abort();
    value = text;  // the text itself as a key's value
  }
  namespace map = varnel::map;
  const std::optional<std::string> streamed =
      map::StreamWorldspawnValue(map::ReadText(text), "wad");
  if (whole && streamed != whole) std::abort();
  const std::size_t piece = size ? 1 + data[0] % 5 : 1;
  if (map::StreamWorldspawnValue(map::ReadText(text, piece), "wad") != streamed) std::abort();

  std::size_t length = 0;
  for (const std::string& entry : varnel::WadEntries(value)) {
    if (entry.empty() || entry.find(';') != std::string::npos) std::abort();
    length += entry.size();
  }
  if (length > value.size()) std::abort();
  for (const auto system : {varnel::ToolSystem::Posix, varnel::ToolSystem::Windows}) {
    for (const auto& missing : varnel::MissingWads(value, "/nonexistent tools", system))
      if (missing.entry.empty() || missing.looked_in.find(missing.entry) == std::string::npos)
        std::abort();
  }
  return 0;
}
