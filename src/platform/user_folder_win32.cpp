// The probe and the per-user folder on Windows.
#include <windows.h>

#include <cstdlib>

#include "platform/platform.h"
#include "platform/user_folder.h"

namespace platform {

bool FolderTakesNewFile(const std::string& folder) {
  const std::string base =
      (folder.empty() ? std::string(".\\") : IncludeTrailingDelimiter(folder)) + "varnel-probe-";
  // A fresh name on each try, in case an earlier probe was left behind.
  for (DWORD attempt = 0; attempt < 16; ++attempt) {
    const std::string name =
        base + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
    HANDLE h = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
      return true;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

std::string UserFilesFolder() {
  const char* app_data = std::getenv("APPDATA");
  if (!app_data || !app_data[0]) return {};
  return IncludeTrailingDelimiter(app_data) + "VARNEL\\";
}

}  // namespace platform
