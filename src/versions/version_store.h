// The version store's naming and its scan. A map's versions live in a folder of
// their own under the program's "vc" folder; each version is the map's base name
// followed by a three-digit number, as a ".map" file and, when there was one, a
// ".rmf" file.
#pragma once

#include <string>
#include <vector>

namespace varnel {

inline constexpr int kMaxVersion = 999;

// The number filled on the left with "0" to three characters: 1 -> "001".
std::string VersionSuffix(int number);
// The base name followed by the suffix: ("castle", 7) -> "castle007".
std::string VersionName(const std::string& base, int number);

// folder + separator + name; a name without a folder is left as it stands, so a
// relative map name stays relative to the current folder.
std::string JoinPath(const std::string& folder, const std::string& name);

// The numbers 1 to 999 for which folder + separator + VersionName(base, n) + ext is
// an existing file, highest first. Reads the folder once and confirms each
// candidate by its exact name; when the folder cannot be read, probes every number.
std::vector<int> StoredVersions(const std::string& folder, const std::string& base,
                                const std::string& ext);

}  // namespace varnel
