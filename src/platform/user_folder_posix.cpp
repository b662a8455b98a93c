// The probe and the per-user folder on POSIX systems.
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/user_folder.h"

namespace platform {

bool FolderTakesNewFile(const std::string& folder) {
  std::string name = (folder.empty() ? std::string("./") : IncludeTrailingDelimiter(folder)) +
                     ".varnel-probe-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(buffer.data());
  return true;
}

std::string UserFilesFolder() {
  // Only an absolute XDG_DATA_HOME counts; a relative one is ignored, as the
  // XDG base directory rules say.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] == '/') return IncludeTrailingDelimiter(data_home) + "varnel/";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return IncludeTrailingDelimiter(home) + ".local/share/varnel/";
  return {};
}

}  // namespace platform
