#include "versions/level_versions.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/level_settings.h"
#include "platform/platform.h"

namespace varnel {

namespace {
constexpr const char* kExtensions[] = {".map", ".rmf"};
// Beside a version's files: the full path of the level file it was taken of.
constexpr const char* kTakenOf = ".level";
constexpr const char* kVersionFiles[] = {".map", ".rmf", kTakenOf};
// An empty version file younger than this may still be filled by a take running
// on a file system without hard links; an older one is what an ended take left.
constexpr auto kLeftoverAge = std::chrono::minutes(1);

bool IsEmptyFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) &&
         std::filesystem::file_size(path, error) == 0 && !error;
}

bool IsOldEmptyFile(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  return !error && IsEmptyFile(path) &&
         std::filesystem::file_time_type::clock::now() - written > kLeftoverAge;
}

// Paths as the system compares them: Windows ignores the letters' case.
std::string Comparable(const std::string& path) {
#ifdef _WIN32
  return platform::UpperCase(platform::ExpandFileName(path));
#else
  return platform::ExpandFileName(path);
#endif
}
}  // namespace

std::string OtherLevelQuestion(const std::string& version, const std::string& taken_of,
                               const std::string& level) {
  return version + " was taken of\n" + taken_of + ",\nnot of\n" + level +
         ".\nRoll it back over this level all the same?";
}

LevelVersions::LevelVersions(std::string version_folder, const std::string& map)
    : version_folder_(std::move(version_folder)), map_(map) {
  Refresh();
}

std::string LevelVersions::Folder() const {
  return version_folder_ + platform::kPathDelim + level_;
}

bool LevelVersions::Has(int number) const {
  return std::find(numbers_.begin(), numbers_.end(), number) != numbers_.end();
}

std::string LevelVersions::Files(int number) const {
  std::string files;
  for (const char* ext : kExtensions) {
    if (!platform::FileExists(StoredFile(number, ext))) continue;
    if (!files.empty()) files += ' ';
    files += Name(number) + ext;
  }
  return files;
}

std::string LevelVersions::WorkingFile(const std::string& ext) const {
  return JoinPath(map_dir_, level_ + ext);
}

std::string LevelVersions::StoredFile(int number, const std::string& ext) const {
  return JoinPath(Folder(), Name(number) + ext);
}

void LevelVersions::Refresh() {
  map_dir_.clear();
  level_.clear();
  numbers_.clear();
  next_ = 1;
  map_age_ = !map_.empty() && platform::FileExists(map_) ? platform::FileAge(map_) : 0;
  if (map_age_ <= 0) return;

  map_dir_ = platform::ExtractFilePath(map_);
  level_ = LevelName(map_);
  if (level_.empty() || level_ == "." || level_ == "..") {
    level_.clear();
    return;
  }
  const std::string folder = Folder();
  if (!platform::DirectoryExists(folder)) return;
  const std::vector<int> files = StoredVersions(folder, level_, ".map");  // highest first
  for (int n : files) {
    if (!IsEmptyFile(StoredFile(n, ".map"))) numbers_.push_back(n);
  }
  if (files.empty() || files.front() < kMaxVersion) {
    next_ = files.empty() ? 1 : files.front() + 1;
    return;
  }
  // Past 999: the lowest number no file holds.
  next_ = 0;
  auto used = files.rbegin();
  for (int n = 1; n <= kMaxVersion; ++n, ++used) {
    if (used == files.rend() || *used != n) {
      next_ = n;
      break;
    }
  }
}

std::optional<std::string> LevelVersions::TakenOfOtherLevel(int number) const {
  if (level_.empty()) return std::nullopt;
  const std::string record = StoredFile(number, kTakenOf);
  if (!platform::FileExists(record)) return std::nullopt;
  std::vector<std::string> lines;
  try {
    lines = platform::LoadLines(record);
  } catch (const platform::FileError&) {
    return std::nullopt;
  }
  if (lines.empty() || lines.front().empty() ||
      Comparable(lines.front()) == Comparable(LevelFile()))
    return std::nullopt;
  return lines.front();
}

// Empty version files that an ended take left behind, with the other files of
// their numbers, which belong to no version.
void LevelVersions::RemoveLeftovers() const {
  for (int n : StoredVersions(Folder(), level_, ".map")) {
    if (!IsOldEmptyFile(StoredFile(n, ".map"))) continue;
    for (const char* ext : kVersionFiles) platform::DeleteFile(StoredFile(n, ext));
  }
}

LevelVersions::Taken LevelVersions::Take(bool overwrite) {
  Refresh();
  Taken taken;
  if (level_.empty()) return taken;
  if (IsEmptyFile(WorkingFile(".map"))) {
    // An editor half way through a save, most likely: nothing worth keeping.
    taken.empty_level = true;
    return taken;
  }
  const std::string folder = Folder();
  if (!platform::DirectoryExists(folder) && !platform::CreateDir(folder))
    taken.folder_missing = !platform::DirectoryExists(folder);
  if (!taken.folder_missing) {
    RemoveLeftovers();
    Refresh();
  }
  // A version of another level of the same name is that level's to keep.
  if (overwrite && !numbers_.empty() && TakenOfOtherLevel(numbers_.front())) overwrite = false;
  if (!overwrite && next_ == 0) {
    taken.no_free_number = true;
    return taken;
  }
  taken.number = overwrite ? std::max(numbers_.empty() ? 0 : numbers_.front(), 1) : next_;

  // Every copy is made in full under a temporary name first; only when all of them
  // succeeded do they take their names. A failed copy thus leaves no version that
  // looks good, and an overwritten version keeps its old files.
  const std::string rmf_source = WorkingFile(".rmf");
  const bool with_rmf = platform::FileExists(rmf_source);
  platform::PendingFile map = platform::PrepareCopy(
      WorkingFile(".map"), platform::ExpandFileName(StoredFile(taken.number, ".map")));
  platform::PendingFile rmf;
  if (with_rmf)
    rmf = platform::PrepareCopy(rmf_source,
                                platform::ExpandFileName(StoredFile(taken.number, ".rmf")));
  taken.failed_copies = (map.Ready() ? 0 : 1) + (with_rmf && !rmf.Ready() ? 1 : 0);
  if (taken.failed_copies > 0) {
    Refresh();
    return taken;  // the copies made are removed with their PendingFile
  }

  if (overwrite) {
    taken.failed_copies += map.Commit() ? 0 : 1;
    if (with_rmf) taken.failed_copies += rmf.Commit() ? 0 : 1;
  } else {
    // The .map copy takes the first free name from the number on, going round
    // once: another program may have taken the number meanwhile.
    using Placed = platform::PendingFile::Placed;
    Placed placed = Placed::kTaken;
    const int first = taken.number;
    for (int step = 0; step < kMaxVersion && placed == Placed::kTaken; ++step) {
      taken.number = (first - 1 + step) % kMaxVersion + 1;
      placed = map.CommitNew(platform::ExpandFileName(StoredFile(taken.number, ".map")));
    }
    if (placed == Placed::kTaken) {
      taken.number = 0;
      taken.no_free_number = true;
    } else if (placed == Placed::kFailed) {
      ++taken.failed_copies;
    } else if (with_rmf) {
      // Made for the first number tried; a copy goes to the number won.
      if (taken.number == first)
        taken.failed_copies += rmf.Commit() ? 0 : 1;
      else
        taken.failed_copies +=
            platform::CopyFile(rmf_source,
                               platform::ExpandFileName(StoredFile(taken.number, ".rmf")))
                ? 0
                : 1;
    } else {
      // An .rmf file an ended take left under this number is not this version's.
      platform::DeleteFile(StoredFile(taken.number, ".rmf"));
    }
  }
  if (taken.number > 0 && taken.failed_copies == 0) {
    try {
      platform::WriteFileBytes(StoredFile(taken.number, kTakenOf), LevelFile() + "\n");
    } catch (const platform::FileError&) {
      // The version stands without it, as versions from before it was kept do.
    }
  }
  Refresh();
  return taken;
}

int LevelVersions::Restore(int number) {
  int failed = 0;
  for (const char* ext : kExtensions) {
    const std::string stored = StoredFile(number, ext);
    if (!platform::FileExists(stored)) continue;
    // An empty .map file is no version: it never replaces the level.
    if ((std::string_view(ext) == ".map" && IsEmptyFile(stored)) ||
        !platform::CopyFile(stored, platform::ExpandFileName(WorkingFile(ext))))
      ++failed;
  }
  Refresh();
  return failed;
}

void LevelVersions::Delete(int number) {
  for (const char* ext : kVersionFiles) {
    const std::string stored = StoredFile(number, ext);
    if (platform::FileExists(stored)) platform::DeleteFile(stored);
  }
  Refresh();
}

void LevelVersions::Clear() {
  const std::string folder = Folder();
  if (!level_.empty() && platform::DirectoryExists(folder)) {
    for (const char* ext : kVersionFiles) {
      for (int n : StoredVersions(folder, level_, ext))
        platform::DeleteFile(JoinPath(folder, Name(n) + ext));
    }
    platform::RemoveDir(folder);
  }
  Refresh();
}

}  // namespace varnel
