// The benchmarks that compile a real level: where the compile tools' Linux
// build and the level script are, and a tools folder and level of their own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace varnel::bench {

inline constexpr const char* kRealTools[] = {"hlcsg", "hlbsp", "hlvis", "hlrad"};

struct RealTools {
  std::string tools;   // hlcsg, hlbsp, hlvis and hlrad
  std::string levels;  // make_level.py and varnel.wad
};

// TOOLS from argument 1 or $VARNEL_TOOLS, LEVELS from argument 2 or
// $VARNEL_LEVELS; nothing, after saying why `bench` skips, when one is missing.
inline std::optional<RealTools> FindRealTools(int argc, char** argv, const char* bench) {
  const auto argument = [&](int index, const char* variable) -> std::string {
    if (argc > index) return argv[index];
    const char* value = std::getenv(variable);
    return value ? value : "";
  };
  RealTools real{argument(1, "VARNEL_TOOLS"), argument(2, "VARNEL_LEVELS")};
  bool have_tools = !real.tools.empty();
  for (const char* tool : kRealTools) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(real.tools + "/" + tool, error);
    have_tools = have_tools && fs::is_regular_file(status) &&
                 (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
  }
  const bool have_levels = !real.levels.empty() &&
                           platform::FileExists(real.levels + "/make_level.py") &&
                           platform::FileExists(real.levels + "/varnel.wad");
  if (have_tools && have_levels) return real;
  std::cout << bench << ": skipped: "
            << (!have_tools ? "no folder with hlcsg, hlbsp, hlvis and hlrad (argument 1 or "
                              "VARNEL_TOOLS)"
                            : "no folder with make_level.py and varnel.wad (argument 2 or "
                              "VARNEL_LEVELS)")
            << '\n';
  return std::nullopt;
}

// FOLDER/tools with the tools and varnel.wad (the level names its WAD from
// there) and the level of rooms x rooms lit rooms in FOLDER/level/rooms.map.
// Returns the map's path; "" when make_level.py failed.
inline std::string MakeRoomsLevel(const RealTools& real, const std::string& folder, int rooms) {
  namespace fs = std::filesystem;
  const std::string tools = platform::IncludeTrailingDelimiter(folder) + "tools";
  const std::string level_dir = platform::IncludeTrailingDelimiter(folder) + "level";
  fs::create_directories(tools);
  fs::create_directories(level_dir);
  for (const char* tool : kRealTools)
    fs::create_symlink(fs::absolute(real.tools) / tool, fs::path(tools) / tool);
  fs::copy_file(real.levels + "/varnel.wad", tools + "/varnel.wad");
  const std::string map = level_dir + "/rooms.map";
  const std::string make = "python3 '" + real.levels + "/make_level.py' " + std::to_string(rooms) +
                           " varnel.wad varnel_grey > '" + map + "'";
  if (std::system(make.c_str()) != 0) {
    std::cerr << "make_level.py failed\n";
    return {};
  }
  return map;
}

}  // namespace varnel::bench
