// A program folder with its "vc" folder and a level, maps/castle.map, whose
// versions the tests store, list, take and restore on real files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fake_env.h"
#include "support/temp_dir.h"

namespace varnel::testing {

class VersionsTest : public ::testing::Test {
 protected:
  VersionsTest() {
    env.doc.UseFiles(dir / "prog/", "");
    std::filesystem::create_directories(dir / "prog/vc");
    env.doc.SetText(LevelField::Map, map);
  }

  // Writes a file below the temporary folder, last written the given number of
  // seconds after a fixed moment in the past.
  std::string Write(const std::string& name, const std::string& bytes, int seconds = 0) const {
    std::string path = dir.Write(name, bytes);
    SetTime(path, seconds);
    return path;
  }
  static void SetTime(const std::string& path, int seconds) {
    static const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path, base + std::chrono::seconds(seconds));
  }
  static std::filesystem::file_time_type Time(const std::string& path) {
    return std::filesystem::last_write_time(path);
  }

  // A file of the castle's version folder, by name.
  std::string Stored(const std::string& name) const { return dir / ("prog/vc/castle/" + name); }
  void Store(const std::vector<std::string>& names) const {
    for (const auto& name : names) Write("prog/vc/castle/" + name, name);
  }

  // The versions as the list shows them, by name.
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (int n : env.doc.versions().Numbers()) names.push_back(env.doc.versions().Name(n));
    return names;
  }
  // The number of a listed version, by its name; 0 when none is listed so.
  int Number(const std::string& entry) const {
    for (int n : env.doc.versions().Numbers()) {
      if (env.doc.versions().Name(n) == entry) return n;
    }
    ADD_FAILURE() << entry << " is not listed";
    return 0;
  }

  TempDir dir;
  FakeEnv env;
  const std::string map = dir / "maps/castle.map";
  const std::string rmf = dir / "maps/castle.rmf";
};

}  // namespace varnel::testing
