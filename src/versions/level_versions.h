// The versions of one level: its .map file, and its .rmf file when there is one,
// copied under a number into a folder of their own, <version folder>/<level>.
// Versions are named by their number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  // The level's version folder; the version folder itself when there is no level.
  std::string Folder() const;
  // The map file's age when the list was made; 0 when there was no map file.
  std::int64_t MapAge() const { return map_age_; }
  // The stored numbers, highest first.
  const std::vector<int>& Numbers() const { return numbers_; }
  bool Has(int number) const;
  // The name of a version's files without extension: "castle007".
  std::string Name(int number) const { return VersionName(level_, number); }
  // A version's files that are there: "castle007.map castle007.rmf".
  std::string Files(int number) const;
  // The number a new version would take.
  int Next() const { return next_; }

  // Lists the folder again, for the map file's level at the time of construction.
  void Refresh();

  struct Taken {
    int number = 0;
    bool folder_missing = false;  // the level's folder could not be made
    int failed_copies = 0;        // copies that could not be made
  };
  // Copies the level's files into a new version, all or none; with overwrite, into
  // the newest one. A new version's number is claimed by making its .map file,
  // so programs taking versions at the same time each get a number of their own.
  // Lists the folder again.
  Taken Take(bool overwrite);

  // Copies a version's files over the level's files; returns how many copies
  // failed. Lists the folder again.
  int Restore(int number);
  // Removes a version's files. Lists the folder again.
  void Delete(int number);
  // Removes every version and the level's folder. Lists the folder again.
  void Clear();

 private:
  std::string WorkingFile(const std::string& ext) const;
  std::string StoredFile(int number, const std::string& ext) const;
  struct Claim {
    int number;
    bool made;  // the number's .map file was made by this claim
  };
  Claim ClaimNumber(int first) const;

  std::string version_folder_;
  std::string map_;
  std::string map_dir_;
  std::string level_;
  std::int64_t map_age_ = 0;
  std::vector<int> numbers_;
  int next_ = 1;
};

}  // namespace varnel
