// The level reader, the pointfile reader and the leak's picture: any text is
// read as a level or refused with a line-numbered error, and a level read is
// drawn with the text's numbers as its leak path, never crashing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compile/save_queue.h"
#include "map/leak.h"
#include "map/leak_picture.h"
#include "map/map_file.h"

namespace map = varnel::map;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Whether a save is whole looks at any text without reading past it.
  const bool whole = varnel::LevelTextWhole(text);
  std::vector<map::Vec3> path;
  try {
    path = map::ReadPointfile(text);
  } catch (const map::MapError& e) {
    if (e.line() < 1) std::abort();
  }
  try {
    const map::MapFile level = map::ReadMap(text);
    // A level that reads is a save that compiles: whole.
    if (!level.entities.empty() && !whole) std::abort();
    for (const map::MapProblem& p : level.problems)
      if (p.line < 1 || p.message.empty()) std::abort();
    if (path.empty()) {
      // Points from the level's own corners, so the picture has a path to fit.
      for (const map::Entity& e : level.entities)
        for (const map::Brush& b : e.brushes)
          for (const map::Face& f : b.faces)
            path.insert(path.end(), f.polygon.begin(), f.polygon.end());
    }
    const map::Leak leak = map::FindLeak(level, path, map::FindLeakEntity(text));
    const map::IndexedImage image = map::DrawLeakPicture(level, leak, 64, 64);
    if (image.pixels.size() != 128u * 128u) std::abort();
  } catch (const map::MapError& e) {
    if (e.line() < 1) std::abort();
  }
  return 0;
}
