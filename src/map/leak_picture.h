// The leak drawn without a display: the three views of the level with the
// leak's path, its entity and its hole, and a panel of the leak's facts.
#pragma once

#include <string>
#include <vector>

#include "map/leak.h"
#include "map/map_file.h"
#include "map/png_writer.h"

namespace varnel::map {

// The facts of a leak as varnel-cli prints them, one a line:
// "entity: light 1344 320 208", "points: 3850", "length: 4762", "hole: 1536 256 64".
std::vector<std::string> LeakFacts(const Leak& leak);

// Four panels of panel_width x panel_height: from above and from the front on
// top, from the side and the facts below; each view fitted to the path.
IndexedImage DrawLeakPicture(const MapFile& map, const Leak& leak, int panel_width = 640,
                             int panel_height = 480);

}  // namespace varnel::map
