// The level document with its program folder and settings file in a temporary folder,
// for the settings tests.
#pragma once

#include "app/fake_env.h"
#include "support/temp_dir.h"

namespace varnel::testing {

struct SettingsEnv : FakeEnv {
  explicit SettingsEnv(const TempDir& dir) { doc.UseFiles(dir.path(), dir / "varnel.ini"); }
};

}  // namespace varnel::testing
