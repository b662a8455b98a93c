// A small sealed level for the tests of compiles: one room of six world
// brushes and a player start at `start_origin`.
#pragma once

#include <string>

namespace varnel::testing {

inline std::string RoomLevel(const std::string& start_origin) {
  return "{\n\"classname\" \"worldspawn\"\n{\n"
         "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) FLOOR 0 0 0 1 1\n"
         "( 0 0 64 ) ( 64 0 64 ) ( 0 64 64 ) SKY 0 0 0 1 1\n"
         "( 0 0 0 ) ( 0 0 64 ) ( 0 64 0 ) W 0 0 0 1 1\n"
         "( 64 0 0 ) ( 64 64 0 ) ( 64 0 64 ) W 0 0 0 1 1\n"
         "( 0 0 0 ) ( 64 0 0 ) ( 0 0 64 ) W 0 0 0 1 1\n"
         "( 0 64 0 ) ( 0 64 64 ) ( 64 64 0 ) W 0 0 0 1 1\n}\n}\n"
         "{\n\"classname\" \"info_player_start\" \"origin\" \"" +
         start_origin + "\"\n}\n";
}

}  // namespace varnel::testing
