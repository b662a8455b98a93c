#include "versions/version_store.h"

#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace varnel {

std::string VersionSuffix(int number) {
  std::string digits = std::to_string(number);
  return digits.size() < 3 ? std::string(3 - digits.size(), '0') + digits : digits;
}

std::string VersionName(const std::string& base, int number) {
  return base + VersionSuffix(number);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + platform::kPathDelim + name;
}

namespace {

// The number written in the three characters before the last ext_size characters
// of a file name, or 0 when they are not all digits. Works on the system's own
// name type, so names that do not fit the local encoding are still looked at.
template <class Name>
int TrailingNumber(const Name& name, std::size_t ext_size) {
  if (name.size() < 3 + ext_size) return 0;
  const std::size_t at = name.size() - ext_size - 3;
  int number = 0;
  for (std::size_t i = at; i < at + 3; ++i) {
    const auto c = name[i];
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<int>(c - '0');
  }
  return number;
}

// Marks the numbers that some file of the folder may carry. False when the folder
// could not be read to its end.
bool CandidateNumbers(const std::string& folder, std::size_t ext_size,
                      std::vector<bool>& candidate) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return false;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    candidate[static_cast<std::size_t>(TrailingNumber(it->path().filename().native(), ext_size))] =
        true;
  }
  return !ec;
}

}  // namespace

std::vector<int> StoredVersions(const std::string& folder, const std::string& base,
                                const std::string& ext) {
  std::vector<bool> candidate(kMaxVersion + 1, false);
  const bool scanned = CandidateNumbers(folder, ext.size(), candidate);
  std::vector<int> numbers;
  for (int n = kMaxVersion; n >= 1; --n) {
    if (scanned && !candidate[static_cast<std::size_t>(n)]) continue;
    if (platform::FileExists(JoinPath(folder, VersionName(base, n) + ext))) numbers.push_back(n);
  }
  return numbers;
}

}  // namespace varnel
