// The versions of one level: its .map file, and its .rmf file when there is one,
// copied under a number into a folder of their own, <version folder>/<level>.
// Versions are named by their number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "versions/version_store.h"

namespace varnel {

// What the user is asked before versions change the level's files or go, and
// told when a version's files could not be made.
inline constexpr const char* kRestoreQuestion =
    "ROLL-BACK will overwrite your\nMAP and RMF files\nAre you damn sure?";
inline constexpr const char* kRestoreCaption = "Roll-Back Files";
inline constexpr const char* kClearQuestion =
    "You are about to delete\nALL backed-up versions.\nAre you damn sure?";
inline constexpr const char* kClearCaption = "Clear Versions";
inline constexpr const char* kCopyFailed = "Error copying file";
inline constexpr const char* kFolderNotMade = "Could not create directory\n";
inline constexpr const char* kNoFreeNumber =
    "Every version number from 001 to 999 is in use: no version was taken.\n"
    "Delete versions you no longer need to take new ones.";
inline constexpr const char* kEmptyLevel = "The level's .map file is empty: no version was taken.";

// The question before a version taken of another level of the same name (another
// folder) is rolled back over this one.
std::string OtherLevelQuestion(const std::string& version, const std::string& taken_of,
                               const std::string& level);

class LevelVersions {
 public:
  // The versions of the map file's level under the version folder ("vc"), as
  // they are now.
  LevelVersions(std::string version_folder, const std::string& map);

  // Whether there is a level to keep versions of: the map file is there and its
  // name gives a folder of its own. A name of four characters or fewer would
  // give the version folder itself, "." and ".." (from "..map", "...map") the
  // version folder or the files folder.
  bool HasLevel() const { return !level_.empty(); }
  const std::string& Level() const { return level_; }
  // The map file's folder, where a restore writes; empty when there is no level.
  const std::string& MapFolder() const { return map_dir_; }
  // The level's .map file, in full, which a restore writes.
  std::string LevelFile() const { return platform::ExpandFileName(WorkingFile(".map")); }
  // The level's version folder; the version folder itself when there is no level.
  std::string Folder() const;
  // The map file's age when the list was made; 0 when there was no map file.
  std::int64_t MapAge() const { return map_age_; }
  // The stored numbers, highest first. A version is there when its .map file is:
  // never an empty one, which only a take that was ended half way leaves.
  const std::vector<int>& Numbers() const { return numbers_; }
  bool Has(int number) const;
  // The name of a version's files without extension: "castle007".
  std::string Name(int number) const { return VersionName(level_, number); }
  // A version's files that are there: "castle007.map castle007.rmf".
  std::string Files(int number) const;
  // The number a new version would take: the one after the highest, or when that
  // is past 999 the lowest free one; 0 when every number is in use.
  int Next() const { return next_; }
  // The level file a version was taken of, when that is known and is another file
  // than this level's (a level of the same name in another folder shares the
  // version folder).
  std::optional<std::string> TakenOfOtherLevel(int number) const;

  // Lists the folder again, for the map file's level at the time of construction.
  void Refresh();

  struct Taken {
    int number = 0;
    bool folder_missing = false;  // the level's folder could not be made
    int failed_copies = 0;        // copies that could not be made
    bool no_free_number = false;  // all of 1 to 999 are in use: nothing was taken
    bool empty_level = false;     // the .map file is empty: nothing was taken
  };
  // Copies the level's files into a new version, all or none; with overwrite, into
  // the newest one, unless that was taken of another level of the same name. The copies are made
  // whole under temporary names first; the .map copy then takes its number's name only while that
  // name is free, so a version file is there whole or not at all, and programs taking versions at
  // the same time each get a number of their own. What an ended take left is removed first. Lists
  // the folder again.
  Taken Take(bool overwrite);

  // Copies a version's files over the level's files, each whole or not at all;
  // returns how many copies failed. Lists the folder again.
  int Restore(int number);
  // Removes a version's files. Lists the folder again.
  void Delete(int number);
  // Removes every version and the level's folder. Lists the folder again.
  void Clear();

 private:
  std::string WorkingFile(const std::string& ext) const;
  std::string StoredFile(int number, const std::string& ext) const;
  void RemoveLeftovers() const;

  std::string version_folder_;
  std::string map_;
  std::string map_dir_;
  std::string level_;
  std::int64_t map_age_ = 0;
  std::vector<int> numbers_;
  int next_ = 1;
};

}  // namespace varnel
