#include "versions/level_versions.h"

#include <algorithm>
#include <utility>

#include "core/level_settings.h"
#include "platform/platform.h"

namespace varnel {

namespace {
constexpr const char* kExtensions[] = {".map", ".rmf"};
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
  numbers_ = StoredVersions(folder, level_, ".map");
  if (!numbers_.empty()) next_ = std::min(numbers_.front() + 1, kMaxVersion);
}

// The first number from `first` on whose .map file this call makes; a number
// another program took meanwhile is passed over. When every number up to the
// last is taken, the last, overwritten; when the file cannot be made at all,
// `first`, whose copy then fails.
LevelVersions::Claim LevelVersions::ClaimNumber(int first) const {
  for (int n = first; n <= kMaxVersion; ++n) {
    const std::string file = StoredFile(n, ".map");
    if (platform::CreateNewFile(file)) return {n, true};
    if (!platform::FileExists(file)) return {first, false};
  }
  return {kMaxVersion, false};
}

LevelVersions::Taken LevelVersions::Take(bool overwrite) {
  Refresh();
  Taken taken;
  if (level_.empty()) return taken;
  const std::string folder = Folder();
  if (!platform::DirectoryExists(folder) && !platform::CreateDir(folder))
    taken.folder_missing = !platform::DirectoryExists(folder);
  const int first = std::max(overwrite ? next_ - 1 : next_, 1);
  const Claim claim = overwrite ? Claim{first, false} : ClaimNumber(first);
  taken.number = claim.number;

  // Every copy is made in full under a temporary name first; only when all of them
  // succeeded do they replace their targets. A failed copy thus leaves no version
  // that looks good, and an overwritten version keeps its old files.
  std::vector<platform::PendingFile> made;
  for (const char* ext : kExtensions) {
    const std::string source = WorkingFile(ext);
    if (std::string(ext) != ".map" && !platform::FileExists(source)) continue;
    made.push_back(
        platform::PrepareCopy(source, platform::ExpandFileName(StoredFile(taken.number, ext))));
    if (!made.back().Ready()) ++taken.failed_copies;
  }
  if (taken.failed_copies > 0) {
    made.clear();  // removes the copies that were made
    if (claim.made) platform::DeleteFile(StoredFile(taken.number, ".map"));
  } else {
    for (platform::PendingFile& file : made) taken.failed_copies += file.Commit() ? 0 : 1;
  }
  Refresh();
  return taken;
}

int LevelVersions::Restore(int number) {
  int failed = 0;
  for (const char* ext : kExtensions) {
    const std::string stored = StoredFile(number, ext);
    if (platform::FileExists(stored) &&
        !platform::CopyFile(stored, platform::ExpandFileName(WorkingFile(ext))))
      ++failed;
  }
  Refresh();
  return failed;
}

void LevelVersions::Delete(int number) {
  for (const char* ext : kExtensions) {
    const std::string stored = StoredFile(number, ext);
    if (platform::FileExists(stored)) platform::DeleteFile(stored);
  }
  Refresh();
}

void LevelVersions::Clear() {
  const std::string folder = Folder();
  if (!level_.empty() && platform::DirectoryExists(folder)) {
    for (const char* ext : kExtensions) {
      for (int n : StoredVersions(folder, level_, ext))
        platform::DeleteFile(JoinPath(folder, Name(n) + ext));
    }
    platform::RemoveDir(folder);
  }
  Refresh();
}

}  // namespace varnel
