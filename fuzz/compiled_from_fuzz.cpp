// The record of what a level's last compile was made from: any text is read
// as one or refused, never crashing, and a record read is written back to the
// same record. The text as a level gives a digest that survives the same trip.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "compile/entity_compile.h"
#include "map/level_digest.h"
#include "map/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<varnel::CompiledFrom> from = varnel::ParseCompiledFrom(text)) {
    if (varnel::ParseCompiledFrom(varnel::CompiledFromText(*from)) != from) std::abort();
  }
  try {
    varnel::CompiledFrom from;
    from.level = varnel::map::DigestLevel(varnel::map::ReadMap(text));
    from.bsp = {true, size, -1};
    const auto back = varnel::ParseCompiledFrom(varnel::CompiledFromText(from));
    if (!back || back->level != from.level) std::abort();
    if (varnel::map::CompareDigests(from.level, back->level).kind !=
        varnel::map::LevelChange::Kind::kNone)
      std::abort();
  } catch (const varnel::map::MapError& e) {
    if (e.line() < 1) std::abort();
  }
  return 0;
}
