// Any bytes loaded as the settings file into the key table: the load ends, and
// saving and loading again gives every control, tool name and WAD item the value
// the first load gave it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/settings_keys.h"
#include "support/fake_env.h"
#include "support/temp_dir.h"

namespace {

using varnel::KeyKind;
using varnel::SettingsKey;

std::vector<std::string> Snapshot(varnel::testing::FakeEnv& env) {
  std::vector<std::string> values;
  for (const SettingsKey& k : varnel::SettingsKeys()) {
    values.push_back(k.kind == KeyKind::Boolean ? std::to_string(env.ui.Checked(k.control))
                     : k.kind == KeyKind::Text  ? env.ui.Text(k.control)
                                                : std::to_string(env.ui.Position(k.control)));
  }
  for (const auto& name : env.logic.ToolNames) values.push_back(name);
  for (const auto& item : env.ui.Items("listWAD")) values.push_back(item);
  values.push_back(std::to_string(env.timer.interval));
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const varnel::testing::TempDir dir;
  const std::string path = dir / "varnel.ini";
  platform::DeleteFile(dir / "VARNEL_WADS.cgf");
  platform::WriteFileBytes(path, std::string(reinterpret_cast<const char*>(data), size));

  varnel::testing::FakeEnv env;
  env.logic.ProgramDir = dir.path();
  env.logic.SettingsPath = path;
  env.logic.LoadSettings(path);
  const std::vector<std::string> loaded = Snapshot(env);

  env.logic.SaveSettings(path);
  env.logic.LoadSettings(path);
  if (Snapshot(env) != loaded) std::abort();
  return 0;
}
