// Any bytes loaded as the settings file: the load ends, and saving and loading
// again gives the same settings, every key, tool name and WAD item included.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const varnel::testing::TempDir dir;
  const std::string path = dir / "varnel.ini";
  platform::DeleteFile(dir / "VARNEL_WADS.cgf");
  platform::WriteFileBytes(path, std::string(reinterpret_cast<const char*>(data), size));

  const varnel::LevelSettings loaded =
      varnel::LoadSettings(path, dir.path(), {}, varnel::LevelSettings());
  varnel::SaveSettings(path, dir.path(), loaded);
  if (varnel::LoadSettings(path, dir.path(), {}, varnel::LevelSettings()) != loaded) std::abort();
  return 0;
}
