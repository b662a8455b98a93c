// A small sealed level for the tests of compiles: a room of six world brushes
// (inside from -64 to 64 across and 0 to 64 high) and a player start at
// `start_origin`, and RoomBsp, the level the real tools compiled of it with
// the start at "0 0 16" (its textures given by a WAD), for the choice of an entity-only compile,
// which reads the space the last compile left.
#pragma once

#include <cstdio>
#include <string>

#include "support/test_data.h"

namespace varnel::testing {

inline std::string RoomLevel(const std::string& start_origin) {
  const auto box = [](const char* a, const char* b, const char* texture = "W") {
    // The brush from corner a to corner b, each "x y z".
    int p[6];
    std::sscanf(a, "%d %d %d", &p[0], &p[1], &p[2]);
    std::sscanf(b, "%d %d %d", &p[3], &p[4], &p[5]);
    char text[512];
    std::snprintf(text, sizeof text,
                  "{\n( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s 0 0 0 1 1\n"
                  "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s 0 0 0 1 1\n"
                  "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s 0 0 0 1 1\n"
                  "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s 0 0 0 1 1\n"
                  "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s 0 0 0 1 1\n"
                  "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s 0 0 0 1 1\n}\n",
                  p[0], p[1], p[2], p[0], p[1] + 1, p[2], p[0], p[1], p[2] + 1, texture,  //
                  p[0], p[1], p[2], p[0], p[1], p[2] + 1, p[0] + 1, p[1], p[2], texture,  //
                  p[0], p[1], p[2], p[0] + 1, p[1], p[2], p[0], p[1] + 1, p[2], texture,  //
                  p[3], p[4], p[5], p[3], p[4] + 1, p[5], p[3] + 1, p[4], p[5], texture,  //
                  p[3], p[4], p[5], p[3] + 1, p[4], p[5], p[3], p[4], p[5] + 1, texture,  //
                  p[3], p[4], p[5], p[3], p[4], p[5] + 1, p[3], p[4] + 1, p[5], texture);
    return std::string(text);
  };
  return "{\n\"classname\" \"worldspawn\"\n" + box("-80 -80 -16", "80 80 0", "FLOOR") +
         box("-80 -80 64", "80 80 80") + box("-80 -80 0", "-64 80 64") +
         box("64 -80 0", "80 80 64") + box("-64 -80 0", "64 -64 64") + box("-64 64 0", "64 80 64") +
         "}\n{\n\"classname\" \"info_player_start\" \"origin\" \"" + start_origin + "\"\n}\n";
}

inline std::string RoomBsp() {
  return TestData("room.bsp");
}

}  // namespace varnel::testing
