// A tools folder for the tests that really run a compile: small /bin/sh scripts
// standing in for the four compile tools, and a bounded wait for what a detached
// run leaves behind.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace varnel::testing {

// Writes qcsg.exe, qbsp2.exe, vis.exe and qrad.exe into `folder`. Each prints its
// name and arguments and appends its name to the map's ".bsp" file (its last
// argument is the map path less its extension); qbsp2.exe also writes the ".pts".
inline void WriteStandInTools(const std::string& folder) {
  for (const char* tool : {"qcsg.exe", "qbsp2.exe", "vis.exe", "qrad.exe"}) {
    const std::string path = folder + "/" + tool;
    std::ofstream(path, std::ios::binary)
        << "#!/bin/sh\n"
           "for last; do :; done\n"
           "echo \""
        << tool
        << " $*\"\n"
           "echo "
        << tool
        << " >> \"$last.bsp\"\n"
           "if [ "
        << tool << " = qbsp2.exe ]; then echo leak > \"$last.pts\"; fi\n";
    ::chmod(path.c_str(), 0755);
  }
}

// A level ready to compile in a test's folder, with spaces in every path: the
// stand-in tools in "tools dir", the map "my maps/arena.map" and the empty BSP
// folder "game maps".
struct StandInLevel {
  explicit StandInLevel(const TempDir& dir)
      : tools(dir.path() + "tools dir"),
        map(dir.Write("my maps/arena.map", "{}")),
        bsp(dir.path() + "game maps") {
    std::filesystem::create_directories(tools);
    std::filesystem::create_directories(bsp);
    WriteStandInTools(tools);
  }
  std::string tools, map, bsp;
};

// A process that is alive and not a zombie.
inline bool IsRunning(long long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(") ");
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Polls until the condition holds, for a few seconds at most.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::seconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace varnel::testing
