// The WAD include list, kept in the files folder one WAD a line.
#pragma once

#include <string>
#include <vector>

namespace varnel {

std::string WadListPath(const std::string& files_dir);
// The list; empty when there is no list file.
std::vector<std::string> LoadWadList(const std::string& files_dir);
void SaveWadList(const std::string& files_dir, const std::vector<std::string>& wads);

// Adds a chosen WAD by its name without folder, unless a WAD of that name is
// listed already (names compared with a to z in upper case). True when added.
bool AddWad(std::vector<std::string>& wads, const std::string& chosen);

}  // namespace varnel
