// The PATH on Windows; the command interpreter starts every other program.
#include <cstdlib>

#include "platform/process.h"

namespace platform {

std::vector<std::string> PathFolders() {
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "";
  std::vector<std::string> folders;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) folders.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

}  // namespace platform
