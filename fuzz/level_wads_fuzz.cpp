// The WAD check before a compile: any text is read as a level (or refused with a
// line-numbered error), its worldspawn's "wad" key split as CSG splits it and
// each entry looked for, never crashing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compile/wad_check.h"
#include "map/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string value;
  try {
    value = varnel::map::WorldspawnValue(text, "wad");
  } catch (const varnel::map::MapError& e) {
    if (e.line() < 1) std::abort();
    value = text;  // the text itself as a key's value
  }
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
